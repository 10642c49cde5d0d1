"""tarven.run and tarven.run_many give exactly the command line's results on
examples/ and the reference cases: every stage date and every daily value of
tarven-batch's tables (exactly: the tables print the shortest exact form), and
the stage, hypocotyl and V-stage tables of the output files at the precision
they print."""

import math
import os
import re

import pandas as pd
import pytest

import tarven
from conftest import EXAMPLES, FIXTURES, FOLDERS, run_list

SERIES = ("hypocotyl_length_cm", "node_temperature_factor", "r1_r5_progress", "v_stage")


def results_of(folder, monkeypatch):
    """tarven.run of every run of the folder's run list, in the folder (so
    that the run inputs' weather files are found as the program finds them)."""
    monkeypatch.chdir(folder)
    return [tarven.run(tarven.read_run_input(name)) for name in run_list(folder)]


def same_number(text, value):
    return (text == "" and pd.isna(value)) or (text != "" and float(text) == value)


@pytest.mark.parametrize("folder", FOLDERS)
def test_stages_and_daily_series_are_those_of_tarven_batch(folder, batch_tables, monkeypatch):
    stages, daily, _ = batch_tables(folder)
    results = results_of(FOLDERS[folder], monkeypatch)
    assert len(stages) == len(results)
    for row, result in zip(stages, results):
        table = result.stages.set_index("stage")
        assert list(table.index) == list(tarven.STAGES)
        for stage in tarven.STAGES:
            doy, date = table.loc[stage, "doy"], table.loc[stage, "date"]
            assert table.loc[stage, "status"] == row[stage + "_status"], stage
            if row[stage + "_doy"] == "":
                assert pd.isna(doy) and pd.isna(date) and row[stage + "_date"] == ""
            else:
                assert (doy, date.strftime("%Y-%m-%d")) == (int(row[stage + "_doy"]),
                                                            row[stage + "_date"]), stage
        assert (row["site"], float(row["latitude"])) == (result.site, result.latitude)
        days = [d for d in daily if d["position"] == row["position"]]
        assert len(days) == len(result.daily) == 365
        for text, (_, values) in zip(days, result.daily.iterrows()):
            assert int(text["doy"]) == values["doy"]
            for name in SERIES:
                assert float(text[name]) == values[name], (row["input_file"], text["doy"], name)


@pytest.mark.parametrize("folder", FOLDERS)
def test_run_many_gives_the_stages_table_of_tarven_batch(folder, batch_tables, monkeypatch):
    stages, _, _ = batch_tables(folder)
    monkeypatch.chdir(FOLDERS[folder])
    names = run_list(FOLDERS[folder])
    # a run list may name a file twice: the runs are keyed by position, and
    # input_file takes the names afterwards
    table = tarven.run_many({f"{i}": tarven.read_run_input(n) for i, n in enumerate(names)},
                            threads=2)
    table["input_file"] = names
    assert list(table.columns) == list(stages[0].keys())
    for row, (_, got) in zip(stages, table.iterrows()):
        for column, text in row.items():
            value = got[column]
            if column.endswith("_date"):
                assert (text == "" and pd.isna(value)) or value.strftime("%Y-%m-%d") == text
            elif column in ("latitude", "maturity_group", "param_option") or \
                    column.endswith("_doy") or column in ("position", "stem_type"):
                assert same_number(text, value), column
            else:
                assert text == (value or ""), column


# Output file label -> stage
REPORT_STAGES = {"Planting": "planting", "Emergence": "emergence", "Unifoliate": "unifoliate",
                 "R1": "r1", "R3.5": "r35", "R5": "r5", "R7": "r7"}


def report_tables(text):
    """The stage rows, the hypocotyl lengths and the V-stages of an output file."""
    stages, hypocotyl, vstage = {}, [], []
    part = None
    for line in text.splitlines():
        if line.startswith("MAIN_STAGES"):
            part = "stages"
        elif line.startswith("DOY\tHCLength"):
            part = "hypocotyl"
        elif line.startswith("DOY\tV-Stage"):
            part = "vstage"
        elif not line.strip():
            part = None if part in ("stages", "hypocotyl") else part
        elif part == "stages":
            m = re.match(r"^(\S+).*?\s(-?\d+)\t(-?\d+)/(-?\d+)/(-?\d+)$", line)
            stages[REPORT_STAGES[m.group(1)]] = tuple(int(g) for g in m.groups()[1:])
        elif part == "hypocotyl":
            hypocotyl.append(tuple(line.split("\t")))
        elif part == "vstage":
            vstage.append(tuple(line.split("\t")))
    return stages, hypocotyl, vstage


def tables_of(result):
    """The same tables made from a Result, printed as the output file prints them."""
    stages = {}
    table = result.stages.set_index("stage")
    for stage in REPORT_STAGES.values():
        date = table.loc[stage, "date"]
        if stage == "planting" and pd.isna(date):
            continue  # a run from emergence has no planting row
        stages[stage] = ((0, 0, 0, 0) if pd.isna(date)
                         else (int(table.loc[stage, "doy"]), date.month, date.day, date.year))
    daily = result.daily.set_index("doy")
    hypocotyl = []
    if not pd.isna(table.loc["radicle", "doy"]):
        for d in range(int(table.loc["radicle", "doy"]), int(table.loc["emergence", "doy"]) + 3):
            hypocotyl.append((str(d), "%.1f" % daily.loc[d, "hypocotyl_length_cm"]))
    last = table.loc["r7", "doy"]
    vstage = [(str(d), "%.2f" % v) for d, v in daily.v_stage.items()
              if table.loc["emergence", "doy"] <= d <= (0 if pd.isna(last) else last) and v > 0]
    return stages, hypocotyl, vstage


@pytest.mark.parametrize("case", ["worked-example", "s3-option", "table-option"])
def test_output_files_of_the_reference_cases(case, monkeypatch):
    folder = os.path.join(FIXTURES, case)
    expected = os.path.join(folder, "expected")
    monkeypatch.chdir(folder)
    checked = 0
    for name in run_list(folder):
        run_input = tarven.read_run_input(name)
        report = os.path.join(expected, run_input.outputFile)
        if run_input.outputSwitch != 1 or not os.path.exists(report):
            continue
        with open(report) as f:
            want = report_tables(f.read())
        assert tables_of(tarven.run(run_input)) == want, name
        checked += 1
    assert checked > 0


def test_output_files_of_the_examples(monkeypatch):
    expected = os.path.join(FIXTURES, "examples-expected")
    monkeypatch.chdir(EXAMPLES)
    for name in run_list(EXAMPLES):
        run_input = tarven.read_run_input(name)
        with open(os.path.join(expected, run_input.outputFile)) as f:
            assert tables_of(tarven.run(run_input)) == report_tables(f.read()), name


def test_s3_option_messages_are_the_console_lines(monkeypatch):
    """The S3 option's choices, as the program prints them before the summary."""
    folder = os.path.join(FIXTURES, "s3-option")
    monkeypatch.chdir(folder)
    with open(os.path.join(folder, "expected", "stdout.txt")) as f:
        console = f.read()
    for name in run_list(folder):
        result = tarven.run(tarven.read_run_input(name))
        program_lines = [m for m in result.messages if not re.match(r"^(\S+:\d+:\d+: )?"
                                                                    r"(warning|error|note): ", m)]
        assert program_lines, name
        for line in program_lines:
            assert line + "\n" in console
    assert not math.isnan(result.latitude)
