"""Shared by the tests of the Python module: where the example and known-output
folders are, and tarven-batch's tables of a folder to compare with."""

import csv
import os
import shutil
import subprocess

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
EXAMPLES = os.environ.get("TARVEN_EXAMPLES", os.path.join(SOURCE, "examples"))
FIXTURES = os.environ.get("TARVEN_FIXTURES", os.path.join(SOURCE, "tests", "fixtures"))

# Working directories whose run lists the command line runs: the examples
# and the three reference cases.
FOLDERS = {
    "examples": EXAMPLES,
    "worked-example": os.path.join(FIXTURES, "worked-example"),
    "s3-option": os.path.join(FIXTURES, "s3-option"),
    "table-option": os.path.join(FIXTURES, "table-option"),
}


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A skipped case is said by -rs on a user's machine; with the environment
    variable TARVEN_NO_SKIP set, as continuous integration sets it, it fails."""
    outcome = yield
    report = outcome.get_result()
    if report.skipped and os.environ.get("TARVEN_NO_SKIP"):
        report.outcome = "failed"
        report.longrepr = f"not tested, and TARVEN_NO_SKIP is set: {call.excinfo.value}"


def run_list(folder):
    with open(os.path.join(folder, "run.txt")) as f:
        return f.read().split()


def copy_inputs(folder, work):
    """The input files of a working directory (not its expected outputs)."""
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        if os.path.isfile(path) and not entry.endswith(".out"):
            shutil.copy(path, work)


@pytest.fixture(scope="session")
def batch_tables(tmp_path_factory):
    """tarven-batch --stages --daily in a copy of a folder: the rows of both
    tables as the CSV text gives them, and the copy."""
    batch = os.environ.get("TARVEN_BATCH")
    if not batch:
        pytest.skip("TARVEN_BATCH names no tarven-batch program")
    made = {}

    def tables(name):
        if name not in made:
            work = tmp_path_factory.mktemp(name)
            copy_inputs(FOLDERS[name], work)
            done = subprocess.run([batch, "--quiet", "--stages", "stages.csv", "--daily",
                                   "daily.csv"], cwd=work, capture_output=True, text=True)
            assert done.returncode == 0, done.stderr
            with open(work / "stages.csv", newline="") as f:
                stages = list(csv.DictReader(f))
            with open(work / "daily.csv", newline="") as f:
                daily = list(csv.DictReader(f))
            made[name] = (stages, daily, work)
        return made[name]

    return tables
