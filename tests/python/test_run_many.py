"""run_many: a loop of run, row for row, on any number of threads, with one
weather for all runs or one per run."""

import os

import pandas as pd
import pytest

import tarven
from conftest import EXAMPLES


@pytest.fixture(scope="module")
def design():
    """The three example run inputs at several maturity groups and sowings,
    each on its own weather file and on the other one."""
    inputs, weathers = [], []
    files = {n: tarven.read_weather(os.path.join(EXAMPLES, n))
             for n in ("NEWYORK_2015.txt", "SEATTLE_2014.txt")}
    for name in ("ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"):
        base = tarven.read_run_input(os.path.join(EXAMPLES, name))
        for group in (0.5, 2.5, 4.0, 6.5):
            for sowing in (120, 150):
                changed = base.replace(maturityGroup=group)
                if changed.plantingDoy != -99:
                    changed.plantingDoy = sowing
                for weather in files.values():
                    inputs.append(changed)
                    weathers.append(weather)
    return inputs, weathers


def row_of(result, position, run_input):
    """The stages-table row that one run gives, from its Result."""
    row = {"position": position, "input_file": "", "weather_file": run_input.weatherFile,
           "site": result.site, "latitude": result.latitude,
           "cultivar": run_input.cultivarName, "maturity_group": run_input.maturityGroup,
           "stem_type": run_input.stemType, "param_option": run_input.paramOption}
    stages = result.stages
    for stage, doy, date, status in zip(stages.stage, stages.doy, stages.date, stages.status):
        row[stage + "_doy"], row[stage + "_date"], row[stage + "_status"] = doy, date, status
    row["failures"] = ""
    return row


@pytest.mark.parametrize("threads", [1, 2, 3, None])
def test_run_many_equals_a_loop_of_run(design, threads):
    inputs, weathers = design
    table = tarven.run_many(inputs, weathers, threads=threads)
    loop = pd.DataFrame([row_of(tarven.run(i, w), k + 1, i)
                         for k, (i, w) in enumerate(zip(inputs, weathers))])
    loop = loop.astype({c: "Int64" for c in loop.columns if c.endswith("_doy")})
    pd.testing.assert_frame_equal(table, loop, check_dtype=False)
    assert all(str(table[c].dtype) == "Int64" for c in table.columns if c.endswith("_doy"))


def test_one_weather_for_all_runs_and_names_from_a_mapping(design):
    inputs, weathers = design
    new_york = [(i, w) for i, w in zip(inputs, weathers) if w.site == "NEWYORK"]
    table = tarven.run_many({f"run{k}": i for k, (i, _) in enumerate(new_york)},
                            new_york[0][1], threads=2)
    assert list(table.input_file) == [f"run{k}" for k in range(len(new_york))]
    assert set(table.site) == {"NEWYORK"}
    each = tarven.run_many([i for i, _ in new_york], [w for _, w in new_york])
    pd.testing.assert_frame_equal(table.drop(columns="input_file"),
                                  each.drop(columns="input_file"))


def test_no_runs_give_an_empty_table_with_the_columns():
    table = tarven.run_many([], threads=2)
    assert len(table) == 0
    assert list(table.columns[:3]) == ["position", "input_file", "weather_file"]
    assert table.columns[-1] == "failures"
