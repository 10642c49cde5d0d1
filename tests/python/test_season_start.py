"""Seasons taken from weather of several years (season_start): a season from
1 January is the run of that year's file, and any season gives what
tarven-batch --season-start gives, from a file or from a data frame."""

import csv
import os
import subprocess

import pandas as pd
import pytest

import tarven
from conftest import EXAMPLES, SOURCE

OBSERVATIONS = os.path.join(SOURCE, "data", "daily-weather-newyork-seattle-2012-2015.csv")


@pytest.fixture(scope="module")
def years(tmp_path_factory):
    """New York from 2013 to 2015 in one weather file, made by tarven-csv2weather."""
    path = tmp_path_factory.mktemp("season") / "NEWYORK_2013_2015.txt"
    subprocess.run([os.environ["TARVEN_CSV2WEATHER"], OBSERVATIONS,
                    "--location", "New York", "--from", "2013-01-01", "--to", "2015-12-31",
                    "--site", "NEWYORK", "--latitude", "40.78", "-o", str(path)], check=True)
    return path


@pytest.fixture
def planting():
    return tarven.read_run_input(os.path.join(EXAMPLES, "ny_planting.txt"))


def test_a_season_from_1_january_is_the_run_of_that_years_file(years, planting):
    season = tarven.read_weather(years, season_start="2015-01-01")
    year = tarven.read_weather(os.path.join(EXAMPLES, "NEWYORK_2015.txt"))
    one, other = tarven.run(planting, season), tarven.run(planting, year)
    pd.testing.assert_frame_equal(one.stages, other.stages)
    pd.testing.assert_frame_equal(one.daily, other.daily)


def test_a_season_across_the_years_end_is_that_of_tarven_batch(years, planting, batch_tables,
                                                               tmp_path):
    batch = os.environ["TARVEN_BATCH"]
    sown = planting.replace(weatherFile=years.name, outputSwitch=0, plantingDoy=20)
    sown.write(tmp_path / "winter.txt")
    (tmp_path / "run.txt").write_text("winter.txt\n")
    os.symlink(years, tmp_path / years.name)
    subprocess.run([batch, "--quiet", "--season-start", "2014-10-01", "--stages", "stages.csv"],
                   cwd=tmp_path, check=True)
    with open(tmp_path / "stages.csv", newline="") as f:
        (row,) = list(csv.DictReader(f))
    from_file = tarven.read_weather(years, season_start="2014-10-01")
    observed = pd.concat([tarven.read_weather(years, season_start=f"{y}-01-01").records
                          for y in (2014, 2015)])
    from_frame = tarven.Weather.from_frame(observed, site="NEWYORK", latitude=40.78,
                                           season_start="2014-10-01")
    for weather in (from_file, from_frame):
        table = tarven.run_many({"winter.txt": sown}, weather)
        for stage in tarven.STAGES:
            date = table[stage + "_date"][0]
            assert str(table[stage + "_doy"][0]) == row[stage + "_doy"], stage
            assert date.strftime("%Y-%m-%d") == row[stage + "_date"], stage
    assert row["planting_date"] == "2015-01-20"  # day 20 of the season's calendar years


@pytest.mark.parametrize("start, error, words", [
    ("2012-06-01", tarven.InputError, ["NEWYORK_2013_2015.txt", "2012-06-01"]),
    ("2015-06-01", tarven.InputError, ["NEWYORK_2013_2015.txt", "2016-01-01"]),
    ("1 June 2014", ValueError, ["season_start"]),
    (20140601, TypeError, ["season_start"]),
])
def test_a_season_the_file_does_not_hold_raises(years, start, error, words):
    with pytest.raises(error) as raised:
        tarven.read_weather(years, season_start=start)
    for word in words:
        assert word in str(raised.value)


def test_season_start_goes_with_weather_read_from_the_run_inputs(planting):
    weather = tarven.read_weather(os.path.join(EXAMPLES, "NEWYORK_2015.txt"))
    with pytest.raises(ValueError, match="season_start"):
        tarven.run(planting, weather, season_start="2015-01-01")
