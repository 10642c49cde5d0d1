"""tarven.read_results: the tables of a tarven-batch --results database as
data frames, in run order and with stages in season order; a missing
database is an error, not a new empty file."""

import os
import re
import shutil
import subprocess

import pytest

import tarven
from conftest import EXAMPLES, SOURCE


@pytest.fixture
def results(tmp_path):
    for entry in os.listdir(EXAMPLES):
        if entry.endswith(".txt"):
            shutil.copy(os.path.join(EXAMPLES, entry), tmp_path)
    subprocess.run([os.environ["TARVEN_BATCH"], "--results", "results.sqlite", "--quiet",
                    "--no-output-files"], cwd=tmp_path, check=True)
    return tmp_path / "results.sqlite"


def test_tables_as_data_frames(results):
    tables = tarven.read_results(results)
    assert sorted(tables) == ["daily", "parameters", "runs", "stages"]
    runs, stages = tables["runs"], tables["stages"]
    assert list(runs["input_file"]) == ["ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"]
    assert list(stages.loc[stages["run"] == 1, "stage"]) == list(tarven.STAGES)
    assert len(tables["daily"]) == 3 * 365
    r7 = stages[stages["stage"] == "r7"].set_index("run")
    assert r7.loc[1, "status"] == "reached" and r7.loc[1, "date"].startswith("2015-")


def test_missing_database(tmp_path):
    with pytest.raises(Exception):
        tarven.read_results(tmp_path / "none.sqlite")
    assert not (tmp_path / "none.sqlite").exists()


def test_readme_lines_read_the_stages(results):
    with open(os.path.join(SOURCE, "docs", "tools.md")) as f:
        manual = f.read()
    section = manual[manual.index("## Results in one SQLite database"):manual.index("\n## Factorial")]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    scope = {}
    cwd = os.getcwd()
    os.chdir(results.parent)
    try:
        exec(code, scope)
    finally:
        os.chdir(cwd)
    assert len(scope["stages"]) == 30 and "input_file" in scope["stages"]
