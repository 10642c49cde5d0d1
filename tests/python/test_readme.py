"""The Python manual (docs/python.md): its example runs as written and draws
its figure, and its table names every field of RunInput in file order; the
README's few lines run as written."""

import os
import re
import subprocess
import sys

import pytest

import tarven
from conftest import EXAMPLES, SOURCE


@pytest.fixture(scope="module")
def python_section():
    with open(os.path.join(SOURCE, "docs", "python.md")) as f:
        return f.read()


def test_the_readme_lines_print_the_stages(tmp_path):
    with open(os.path.join(SOURCE, "README.md")) as f:
        code = re.search(r"```python\n(.*?)```", f.read(), re.S).group(1)
    (tmp_path / "stages.py").write_text(code.replace('"examples/', f'"{EXAMPLES}/'))
    done = subprocess.run([sys.executable, "stages.py"], cwd=tmp_path, capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stderr
    assert "r7" in done.stdout and "2015-08-28" in done.stdout


def test_the_example_draws_its_figure(python_section, tmp_path):
    pytest.importorskip("matplotlib")
    code = re.search(r"```python\n(.*?)```", python_section, re.S).group(1)
    assert len(code.strip().splitlines()) <= 12
    (tmp_path / "vstage.py").write_text(code.replace('"examples/', f'"{EXAMPLES}/'))
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, "vstage.py"], cwd=tmp_path, env=env,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "vstage.png").stat().st_size > 10000


def test_the_table_names_every_field_in_file_order(python_section):
    table = python_section[python_section.index("| line of the file |"):]
    named = re.findall(r"`(\w+)`", "\n".join(l.split("|")[2] for l in table.splitlines()
                                            if l.startswith("| ") and "---" not in l))
    assert tuple(named) == tarven.RunInput.fields()
