"""Weather from files and from data frames, and bad input: every mistake is a
Python exception whose message names the file, the field or the column, and
inputs that the program reads other than they are written are reported."""

import os
import shutil

import numpy as np
import pandas as pd
import pytest

import tarven
from conftest import EXAMPLES

NEW_YORK = os.path.join(EXAMPLES, "NEWYORK_2015.txt")
PLANTING = os.path.join(EXAMPLES, "ny_planting.txt")


@pytest.fixture(scope="module")
def weather():
    return tarven.read_weather(NEW_YORK)


@pytest.fixture
def planting():
    return tarven.read_run_input(PLANTING)


def test_weather_file_header_and_records(weather):
    assert (weather.site, weather.latitude, weather.diagnostics) == ("NEWYORK", 40.78, [])
    records = weather.records
    assert list(records.columns) == list(tarven.WEATHER_COLUMNS) + ["date"]
    assert len(records) == 365
    first = records.iloc[0]
    assert (first.year, first.day, first.month, first.doy, first.tmax_c, first.tmin_c,
            first.srad_mj, first.wind_kmh) == (2015, 1, 1, 1, 4.4, -2.1, -99.0, 27.7)
    assert records.date.iloc[-1] == pd.Timestamp("2015-12-31")


def test_weather_from_a_frame_runs_as_the_file(weather, planting):
    from_file = tarven.run(planting, weather)
    records = weather.records
    same = tarven.Weather.from_frame(records, site="NEWYORK", latitude=40.78)
    pd.testing.assert_frame_equal(same.records, records)
    # a frame with dates and temperatures only is enough
    bare = tarven.Weather.from_frame(records[["date", "tmax_c", "tmin_c"]], site="NEWYORK",
                                     latitude=40.78)
    for w in (same, bare):
        result = tarven.run(planting, w)
        pd.testing.assert_frame_equal(result.stages, from_file.stages)
        pd.testing.assert_frame_equal(result.daily, from_file.daily)
    # the latitude enters the day length: placed further north, with longer
    # summer days, the short-day crop matures later
    north = tarven.run(planting, tarven.Weather.from_frame(records, site="N", latitude=48.0))
    r7 = lambda r: r.stages.set_index("stage").loc["r7", "doy"]
    assert r7(north) > r7(from_file)


@pytest.mark.parametrize("change, error, words", [
    (lambda f: f.drop(columns="tmax_c"), ValueError, ["tmax_c"]),
    (lambda f: f.drop(columns=["date", "year"]), ValueError, ["date", "year"]),
    (lambda f: f.iloc[:200], ValueError, ["365", "200"]),
    (lambda f: f.assign(tmin_c="cold"), TypeError, ["tmin_c"]),
    (lambda f: f.assign(tmin_c=f.tmin_c.where(f.doy != 100)), ValueError, ["tmin_c", "row 99"]),
    (lambda f: f.assign(doy=f.doy + 0.5), ValueError, ["doy", "whole"]),
])
def test_bad_weather_frames_raise_naming_the_column(weather, change, error, words):
    with pytest.raises(error) as raised:
        tarven.Weather.from_frame(change(weather.records), site="S", latitude=40.0)
    for word in words:
        assert word in str(raised.value)


def test_bad_weather_arguments_raise(weather):
    with pytest.raises(TypeError, match="DataFrame"):
        tarven.Weather.from_frame(weather.records.to_dict(), site="S", latitude=40.0)
    with pytest.raises(TypeError, match="latitude"):
        tarven.Weather.from_frame(weather.records, site="S", latitude="40N")
    with pytest.raises(ValueError, match="latitude"):
        tarven.Weather.from_frame(weather.records, site="S", latitude=float("nan"))


@pytest.mark.parametrize("read", [tarven.read_run_input, tarven.read_weather])
def test_missing_files_raise_naming_the_file(read, tmp_path):
    with pytest.raises(FileNotFoundError, match="no_such_file.txt"):
        read(tmp_path / "no_such_file.txt")
    with pytest.raises(IsADirectoryError):
        read(tmp_path)
    with pytest.raises(TypeError, match="path"):
        read(42)


def test_a_run_whose_weather_file_is_missing_raises_naming_it(planting, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(FileNotFoundError, match="NEWYORK_2015.txt"):
        tarven.run(planting)
    with pytest.raises(FileNotFoundError, match="NEWYORK_2015.txt"):
        tarven.run_many([planting])


def test_wrong_arguments_of_runs_raise(planting, weather):
    with pytest.raises(TypeError, match="RunInput"):
        tarven.run(PLANTING, weather)
    with pytest.raises(TypeError, match="Weather"):
        tarven.run(planting, NEW_YORK)
    with pytest.raises(TypeError, match="run input 1"):
        tarven.run_many([planting, "ny_planting.txt"], weather)
    with pytest.raises(ValueError, match="2 weathers for 1 run inputs"):
        tarven.run_many([planting], [weather, weather])
    with pytest.raises(ValueError, match="threads"):
        tarven.run_many([planting], weather, threads=0)
    with pytest.raises(TypeError, match="threads"):
        tarven.run_many([planting], weather, threads="2")


def broken_copy(tmp_path, name, old, new):
    with open(os.path.join(EXAMPLES, name)) as f:
        text = f.read()
    assert old in text
    path = tmp_path / name
    path.write_text(text.replace(old, new, 1))
    return path


def test_a_run_input_that_stops_early_raises_with_the_checkers_diagnostic(tmp_path):
    path = broken_copy(tmp_path, "ny_planting.txt", "R1Rmax 0.07", "R1Rmax O.07")
    with pytest.raises(tarven.InputError) as raised:
        tarven.read_run_input(path)
    assert isinstance(raised.value, ValueError)
    (line,) = raised.value.diagnostics
    assert line.startswith(f"{path}:28:8: error: ") and "R1Rmax" in line and "'O.07'" in line
    # read as the program reads it: the fields from R1Rmax on keep their reset values
    with pytest.warns(UserWarning, match="R1Rmax"):
        lenient = tarven.read_run_input(path, strict=False)
    assert (lenient.UnifRmax, lenient.R1Rmax, lenient.NodeRmax) == (0.7, 0.0, 0.0)


def test_a_short_weather_file_raises_or_is_reported_in_every_run(tmp_path, planting):
    with open(NEW_YORK) as f:
        lines = f.read().splitlines(keepends=True)
    short = tmp_path / "short.txt"
    short.write_text("".join(lines[:-5]))
    with pytest.raises(tarven.InputError, match="360 records, fewer than the 365"):
        tarven.read_weather(short)
    lenient = tarven.read_weather(short, strict=False)
    assert len(lenient.records) == 360
    (error,) = [d for d in lenient.diagnostics if ": error: " in d]
    assert error in tarven.run(planting, lenient).messages
    table = tarven.run_many([planting], lenient)
    assert error in table.failures[0]


def test_checker_warnings_of_the_run_input_are_messages(planting, weather):
    assert tarven.run(planting, weather).messages == []
    odd = tarven.run(planting.replace(stemType=3, plantingDoy=400), weather)
    assert any(m.startswith("warning: stemType is 3") for m in odd.messages)
    assert any("plantingDoy 400 is outside" in m for m in odd.messages)
    assert any("no record of 'NEWYORK_2015.txt' has the planting date" in m for m in odd.messages)


def test_names_that_are_not_utf8_round_trip(tmp_path, planting, weather):
    raw = open(PLANTING, "rb").read().replace(b"CV-MG30", b"CV-\xe930")
    (tmp_path / "latin1-\udce9.txt").write_bytes(raw)  # a file name of the same bytes
    read = tarven.read_run_input(tmp_path / "latin1-\udce9.txt")
    assert read.cultivarName == "CV-\udce930"
    read.write(tmp_path / "again.txt")
    assert (tmp_path / "again.txt").read_bytes() == raw
    table = tarven.run_many({"latin1-\udce9.txt": read}, weather)
    assert (table.cultivar[0], table.input_file[0]) == ("CV-\udce930", "latin1-\udce9.txt")
