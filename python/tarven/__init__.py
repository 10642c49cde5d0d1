"""TARVEN, the soybean phenology model, in process.

    import tarven
    inp = tarven.read_run_input("examples/ny_planting.txt")
    wx = tarven.read_weather("examples/NEWYORK_2015.txt")
    res = tarven.run(inp, wx)          # res.stages, res.daily: pandas DataFrames
    design = [inp.replace(maturityGroup=g) for g in (2.0, 3.0, 4.0)]
    table = tarven.run_many(design, wx)  # the columns of tarven-batch --stages

The model is the same C++ code as the command-line program: the results are
those of the program, value for value.
"""

import contextlib
import csv
import datetime
import functools
import io
import os
import warnings

import numpy as np
import pandas as pd

from . import _tarven
from ._tarven import RunInput

__all__ = [
    "RunInput", "Weather", "Result", "InputError", "read_run_input", "read_weather", "run",
    "run_many", "read_results", "calibrate", "Calibration", "sensitivity", "Sensitivity",
    "WEATHER_COLUMNS", "STAGES",
]

# The columns of a weather record, in file order, then the date.
WEATHER_COLUMNS = ("year", "day", "month", "doy", "rain_mm", "tmax_c", "tmin_c", "srad_mj",
                   "wind_kmh", "tdew_c", "et0_mm")
# The stages in season order, as the tables name them.
STAGES = ("planting", "radicle", "emergence", "v0", "unifoliate", "r0", "r1", "r35", "r5", "r7")

# Columns that a weather frame may leave out, and the value of "not observed"
# that tarven-csv2weather writes for them.
_OPTIONAL_WEATHER = {"rain_mm": -99.0, "srad_mj": -99.0, "wind_kmh": -99.0, "tdew_c": -99.0,
                     "et0_mm": -99.0}
_NOT_OBSERVED = -99.0


class InputError(ValueError):
    """An input file that the program would read other than it is written.

    `diagnostics` lists the checker's errors, FILE:LINE:COLUMN: error: ...
    """

    def __init__(self, diagnostics):
        self.diagnostics = list(diagnostics)
        super().__init__("\n".join(self.diagnostics))


def _season_start(value):
    """A season start as (year, month, day): an ISO text YYYY-MM-DD or a date."""
    if isinstance(value, str):
        try:
            value = datetime.date.fromisoformat(value)
        except ValueError:
            raise ValueError(f"season_start {value!r} is not a date YYYY-MM-DD") from None
    elif isinstance(value, (datetime.date, np.datetime64)):
        value = pd.Timestamp(value)
    else:
        raise TypeError(f"season_start must be a date or a text YYYY-MM-DD, "
                        f"not {type(value).__name__}")
    return value.year, value.month, value.day


def _read_bytes(path, what):
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError(f"{what} must be a path (str or os.PathLike), not {type(path).__name__}")
    with open(path, "rb") as f:  # FileNotFoundError etc. name the file
        return f.read()


def _source_name(path):
    return os.fsdecode(os.fspath(path))


def read_run_input(path, *, strict=True):
    """Reads a run input file as the program reads it.

    With strict=True (the default) a file whose reading stops before its
    last value (a typo such as O.0, a value missing) raises InputError with
    the checker's diagnostics; with strict=False the RunInput holds what the
    program reads (later fields at their reset values) and the diagnostics
    come as warnings.
    """
    content = _read_bytes(path, "path")
    run_input, errors = _tarven.parse_run_input(content, _source_name(path))
    if errors:
        if strict:
            raise InputError(errors)
        for line in errors:
            warnings.warn(line, stacklevel=2)
    return run_input


def _write(self, path):
    """Writes the run input file (layout of examples/) that reads back as this one."""
    text = self.text()  # ValueError naming a field that cannot be written
    with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="\n") as f:
        f.write(text)


RunInput.write = _write
RunInput.replace = lambda self, **changes: RunInput(self.to_dict(), **changes)
RunInput.replace.__doc__ = "A copy with the fields given as keywords changed."
RunInput.__eq__ = lambda self, other: (self.to_dict() == other.to_dict()
                                       if isinstance(other, RunInput) else NotImplemented)
RunInput.__hash__ = None
RunInput.__copy__ = lambda self: RunInput(self.to_dict())
RunInput.__deepcopy__ = lambda self, memo: RunInput(self.to_dict())
RunInput.__reduce__ = lambda self: (RunInput, (self.to_dict(),))
RunInput.__repr__ = lambda self: "RunInput(" + ", ".join(
    f"{name}={value!r}" for name, value in self.to_dict().items()) + ")"


class Weather:
    """Daily weather of one site and season, parsed once and shared by runs.

    site, latitude: those of the file's header (None when it could not be
    read); records: a DataFrame of the records read, with the 11 columns of
    WEATHER_COLUMNS and their date; diagnostics: what the checker found in
    the file (warnings, and errors when it was read with strict=False).
    """

    __slots__ = ("_data", "_records")

    def __init__(self, data):
        if not isinstance(data, _tarven.WeatherData):
            raise TypeError("use tarven.read_weather or Weather.from_frame to make a Weather")
        self._data = data
        self._records = None

    @property
    def site(self):
        return self._data.place[0]

    @property
    def latitude(self):
        return self._data.place[1]

    @property
    def source(self):
        """The file it was read from (None for weather made from a frame)."""
        return self._data.source or None

    @property
    def diagnostics(self):
        return self._data.errors + self._data.warnings

    @property
    def records(self):
        if self._records is None:
            self._records = pd.DataFrame(_columns(self._data.columns()))
        return self._records.copy()

    def __repr__(self):
        return (f"Weather(site={self.site!r}, latitude={self.latitude!r}, "
                f"records={self._data.records_read}, source={self.source!r})")

    @classmethod
    def from_frame(cls, frame, *, site, latitude, season_start=None):
        """Weather from a DataFrame of 365 daily records from 1 January (366 for
        a leap year: the model reads the first 365, as from a file), or with
        season_start the 365 consecutive days from that date out of a frame
        of several years (see read_weather).

        Columns: year, month, day and doy, or a date column from which they
        are taken; tmax_c and tmin_c (degC); rain_mm, srad_mj, wind_kmh,
        tdew_c and et0_mm are optional (-99.0, "not observed", when absent).
        """
        if not isinstance(frame, pd.DataFrame):
            raise TypeError(f"frame must be a pandas DataFrame, not {type(frame).__name__}")
        if not isinstance(site, str):
            raise TypeError(f"site must be a str, not {type(site).__name__}")
        if isinstance(latitude, bool) or not isinstance(latitude, (int, float, np.number)):
            raise TypeError(f"latitude must be a number, not {type(latitude).__name__}")
        if not np.isfinite(latitude):
            raise ValueError(f"latitude must be a finite number, not {latitude!r}")
        if season_start is not None:
            frame = _season_rows(frame, _season_start(season_start))
        rows = len(frame)
        if rows not in (365, 366):
            raise ValueError(f"the model reads 365 daily records from 1 January; the frame has "
                             f"{rows} rows (select one year, e.g. frame[frame.year == 2015], "
                             f"or give season_start)")
        frame = frame.iloc[:365]
        columns = {}
        calendar = ("year", "month", "day", "doy")
        if all(c in frame.columns for c in calendar):
            for name in calendar:
                columns[name] = _whole_column(frame, name)
        elif "date" in frame.columns:
            try:
                dates = pd.to_datetime(frame["date"])
            except (ValueError, TypeError) as e:
                raise TypeError(f"weather column date does not hold dates: {e}") from None
            if dates.isna().any():
                raise ValueError(f"weather column date is empty in row {_first_missing(dates)}")
            columns["year"] = dates.dt.year.to_numpy(np.int64)
            columns["month"] = dates.dt.month.to_numpy(np.int64)
            columns["day"] = dates.dt.day.to_numpy(np.int64)
            columns["doy"] = dates.dt.dayofyear.to_numpy(np.int64)
        else:
            missing = [c for c in calendar if c not in frame.columns]
            raise ValueError(f"the weather frame has no date column and no {', '.join(missing)}")
        for name in ("tmax_c", "tmin_c"):
            if name not in frame.columns:
                raise ValueError(f"the weather frame has no column {name}")
            columns[name] = _real_column(frame, name)
        for name, absent in _OPTIONAL_WEATHER.items():
            columns[name] = (_real_column(frame, name, allow_missing=True)
                             if name in frame.columns else np.full(365, absent))
        return cls(_tarven.weather_from_columns(site, float(latitude), columns,
                                                season_start is not None))


def _frame_dates(frame):
    if "date" in frame.columns:
        return pd.to_datetime(frame["date"])
    if all(c in frame.columns for c in ("year", "month", "day")):
        return pd.to_datetime(frame[["year", "month", "day"]])
    raise ValueError("a season is taken by date: the weather frame needs a date column or "
                     "year, month and day")


def _season_rows(frame, start):
    """The 365 rows of consecutive days from the season's start."""
    try:
        dates = pd.DatetimeIndex(_frame_dates(frame))
    except (ValueError, TypeError) as e:
        raise ValueError(f"the weather frame's dates cannot be read: {e}") from None
    first = pd.Timestamp(*start)
    at = np.flatnonzero(dates == first)
    if len(at) == 0:
        raise ValueError(f"the weather frame has no record of the season's start "
                         f"{first.date()}")
    season = frame.iloc[at[0]:at[0] + 365]
    wanted = pd.date_range(first, periods=365, freq="D")
    got = dates[at[0]:at[0] + 365]
    for want, have in zip(wanted, list(got) + [None] * (365 - len(got))):
        if have is None or have != want:
            raise ValueError(f"the weather frame does not hold the season from {first.date()}: "
                             f"the first date missing is {want.date()}")
    return season


def _first_missing(values):
    return int(np.flatnonzero(np.asarray(pd.isna(values)))[0])


def _whole_column(frame, name):
    values = frame[name]
    if not (pd.api.types.is_integer_dtype(values) or pd.api.types.is_float_dtype(values)):
        raise TypeError(f"weather column {name} must hold whole numbers, not {values.dtype}")
    if values.isna().any():
        raise ValueError(f"weather column {name} is empty in row {_first_missing(values)}")
    numbers = values.to_numpy(np.float64)
    if not np.all(numbers == np.round(numbers)) or np.any(np.abs(numbers) > 2**31 - 1):
        raise ValueError(f"weather column {name} must hold whole numbers of 32 bits")
    return numbers.astype(np.int64)


def _real_column(frame, name, allow_missing=False):
    values = frame[name]
    if pd.api.types.is_bool_dtype(values) or not pd.api.types.is_numeric_dtype(values):
        raise TypeError(f"weather column {name} must hold numbers, not {values.dtype}")
    numbers = values.to_numpy(np.float64, na_value=np.nan)
    missing = ~np.isfinite(numbers)
    if missing.any():
        if not allow_missing:
            raise ValueError(f"weather column {name} is empty or not finite in row "
                             f"{int(np.flatnonzero(missing)[0])}")
        numbers = np.where(missing, _NOT_OBSERVED, numbers)
    return numbers


def read_weather(path, *, strict=True, season_start=None):
    """Reads a weather file as the program reads it (its header and first 365
    records).

    With season_start (a date, or a text YYYY-MM-DD) the weather is the 365
    days from that date out of a file of consecutive records of several
    years, as tarven-batch --season-start takes them: the model counts the
    days in season order, and a day of year of a run input means that day's
    first occurrence from the start. A file that does not hold the whole
    season raises InputError naming the first date missing, strict or not.

    With strict=True (the default) a file that the program would read other
    than it is written (fewer than 365 records, a token that is not a number,
    a header cut short or with a two-word site) raises InputError with the
    checker's diagnostics; with strict=False the Weather holds what the
    program reads and the diagnostics are in Weather.diagnostics and in the
    messages of every run on it.
    """
    content = _read_bytes(path, "path")
    if season_start is not None:
        try:
            data = _tarven.parse_season_weather(content, _source_name(path),
                                                *_season_start(season_start))
        except _tarven.InputFault as e:
            raise InputError([str(e)]) from None
        return Weather(data)
    data = _tarven.parse_weather(content, _source_name(path))
    if strict and data.errors:
        raise InputError(data.errors)
    return Weather(data)


def _columns(table):
    """The columns of a table of the compiled core, (name, kind, values,
    mask) each, as pandas holds them: whole numbers that may be empty as a
    nullable integer array, dates as datetime64[ns] (NaT where empty), words
    as objects (None where empty)."""
    columns = {}
    for name, kind, values, mask in table:
        if kind == "whole":
            columns[name] = pd.arrays.IntegerArray(values, mask)
        elif kind == "date":
            columns[name] = values.astype("datetime64[ns]")
        elif kind == "text":
            columns[name] = pd.array(values, dtype=object)
        else:
            columns[name] = values
    return columns


class Result:
    """What one run of the model gives.

    stages: one row per stage (stage, doy, date, status); doy and date are
    empty where the model gave the stage no date. status: reached,
    not_reached, not_dated or before_start.
    daily: one row per day of the season (doy, date, hypocotyl_length_cm,
    node_temperature_factor, r1_r5_progress, v_stage).
    parameters: the completed parameters, by name.
    messages: what the program would print of this run (the S3 option's
    choices) and what the checker says of its inputs.
    """

    def __init__(self, run, run_input, weather):
        self._run = run
        self.run_input = run_input
        self.weather = weather

    @property
    def site(self):
        return self._run.place[0]

    @property
    def latitude(self):
        return self._run.place[1]

    @functools.cached_property
    def stages(self):
        return pd.DataFrame(_columns(self._run.stage_columns()))

    @functools.cached_property
    def daily(self):
        return pd.DataFrame(_columns(self._run.daily_columns()))

    @functools.cached_property
    def parameters(self):
        return self._run.parameters()

    @functools.cached_property
    def messages(self):
        return self._run.messages()

    def __repr__(self):
        dated = self.stages.dropna(subset=["doy"])
        text = ", ".join(f"{s}={d.date()}" for s, d in zip(dated.stage, dated.date))
        return f"Result(site={self.site!r}, {text})"


def _check_run_input(run_input, where="run_input"):
    if not isinstance(run_input, RunInput):
        raise TypeError(f"{where} must be a tarven.RunInput, not {type(run_input).__name__}")


def _weather_of(weather, run_input, cache, season_start):
    """The weather a run uses: the one given, or the run input's weather file
    (a path from the working directory, as the program reads it)."""
    if weather is None:
        path = run_input.weatherFile
        if path not in cache:
            cache[path] = read_weather(path, season_start=season_start)
        return cache[path]
    if not isinstance(weather, Weather):
        raise TypeError(f"weather must be a tarven.Weather, not {type(weather).__name__}")
    if season_start is not None:
        raise ValueError("season_start applies to weather read from the run inputs' files; "
                         "give it to read_weather or Weather.from_frame instead")
    return weather


def run(run_input, weather=None, *, season_start=None):
    """One run of the model: a Result.

    weather: a Weather, or None to read the run input's weather file (a path
    from the working directory, as the program reads it), with season_start
    as read_weather takes it. The run input's output switch is not looked
    at: nothing is written.
    """
    _check_run_input(run_input)
    wx = _weather_of(weather, run_input, {}, season_start)
    return Result(_tarven.run(run_input, wx._data), run_input, wx)


def run_many(run_inputs, weather=None, threads=None, *, season_start=None):
    """Many runs on a pool of threads: a DataFrame with the columns of
    tarven-batch --stages, one row per run in the order given.

    run_inputs: a sequence of RunInput, or a mapping name -> RunInput (the
    names fill input_file). weather: one Weather for all runs, a sequence of
    one per run, or None to read each run input's weather file (each file
    once; season_start as read_weather takes it). threads: the number of threads (default: the machine's cores).
    The interpreter lock is released while the model runs.
    """
    if isinstance(run_inputs, dict):
        names = [str(k) for k in run_inputs.keys()]
        inputs = list(run_inputs.values())
    else:
        if isinstance(run_inputs, (str, bytes, RunInput)):
            raise TypeError("run_inputs must be a sequence or dict of RunInput")
        inputs = list(run_inputs)
        names = [""] * len(inputs)
    for i, item in enumerate(inputs):
        _check_run_input(item, f"run input {i}")
    if threads is None:
        threads = _tarven.default_threads()
    elif isinstance(threads, bool) or not isinstance(threads, (int, np.integer)):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    elif threads < 1:
        raise ValueError(f"threads must be at least 1, not {threads}")
    cache = {}
    if weather is None or isinstance(weather, Weather):
        weathers = [_weather_of(weather, item, cache, season_start)._data for item in inputs]
    else:
        weathers = list(weather)
        if len(weathers) != len(inputs):
            raise ValueError(f"run_many got {len(weathers)} weathers for {len(inputs)} run inputs")
        weathers = [_weather_of(w, item, cache, season_start)._data
                    for w, item in zip(weathers, inputs)]
    return pd.DataFrame(_columns(_tarven.run_many_columns(inputs, weathers, names, int(threads))))



def read_results(path):
    """The tables of a results database of tarven-batch --results (or of a
    sweep) as data frames: a dict of runs, stages, daily and parameters, in
    the order of the runs."""
    import sqlite3
    # read-only: a missing file is an error, not a new empty database
    uri = "file:" + "".join({"%": "%25", "?": "%3f", "#": "%23"}.get(c, c)
                            for c in os.path.abspath(os.fspath(path)))
    with contextlib.closing(sqlite3.connect(uri + "?mode=ro", uri=True)) as db:
        return {table: pd.read_sql(f"SELECT * FROM {table} ORDER BY run, rowid", db)
                for table in ("runs", "stages", "daily", "parameters")}


# ---------------------------------------------------------------- calibration and sensitivity

def _analysis():
    if not hasattr(_tarven, "calibrate"):
        raise RuntimeError("this build of tarven has no calibration and sensitivity analysis: "
                           "configure it with NLopt, Boost and CLI11 installed (Debian packages "
                           "libnlopt-cxx-dev libboost-dev libcli11-dev)")
    return _tarven


def _cell(value):
    if isinstance(value, (datetime.date, np.datetime64, pd.Timestamp)):
        return pd.Timestamp(value).strftime("%Y-%m-%d")
    if value is None or (isinstance(value, float) and np.isnan(value)):
        return ""
    return str(value)


def _table_bytes(table, what):
    """A table as the CSV text the tools read: the bytes of a file named by a
    path, or a DataFrame written as CSV (header on line 1, row i on line
    i + 2, a backslash escaping quotes and backslashes)."""
    if isinstance(table, (str, bytes, os.PathLike)):
        return _read_bytes(table, what), _source_name(table)
    if not isinstance(table, pd.DataFrame):
        raise TypeError(f"{what} must be a DataFrame or a path, not {type(table).__name__}")
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n", doublequote=False, escapechar="\\")
    writer.writerow([str(c) for c in table.columns])
    for row in table.itertuples(index=False):
        writer.writerow([_cell(v) for v in row])
    return text.getvalue().encode("utf-8", "surrogateescape"), what


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    if threads < 1:
        raise ValueError(f"threads must be at least 1, not {threads}")
    return int(threads)


def _named_run_inputs(run_inputs):
    if run_inputs is None:
        return {}
    if not isinstance(run_inputs, dict):
        raise TypeError("run_inputs must be a dict name -> RunInput")
    for name, item in run_inputs.items():
        _check_run_input(item, f"run_inputs[{name!r}]")
    return {str(k): v for k, v in run_inputs.items()}


def _analysis_call(function, *args):
    module = _analysis()
    try:
        return function(*args)
    except module.InputFault as e:
        raise InputError([str(e)]) from None


def _frame(text, dates=()):
    frame = pd.read_csv(io.StringIO(text), keep_default_na=False, na_values=[""])
    for name in dates:
        frame[name] = pd.to_datetime(frame[name], format="%Y-%m-%d")
    return frame


class Calibration:
    """The result of tarven.calibrate: DataFrames with the columns of the
    CSV files of tarven-calibrate, the fitted run inputs and the RMSE.

    best: name, value. summary: stage, n, rmse_days_before, bias_days_before,
    rmse_days_after, bias_days_after, flagged_before, flagged_after.
    residuals: run_input, stage, observed, simulated, error_days, status.
    trace: evaluation, start, one column per field, rmse_days.
    run_inputs: dict run input name -> RunInput with the fitted values.
    """

    def __init__(self, tables):
        self.best = _frame(tables["best"])
        self.summary = _frame(tables["summary"])
        self.residuals = _frame(tables["residuals"], dates=("observed", "simulated"))
        self.trace = _frame(tables["trace"])
        self.run_inputs = dict(tables["run_inputs"])
        self.rmse_before = tables["rmse_before"]
        self.rmse_after = tables["rmse_after"]

    def __repr__(self):
        values = ", ".join(f"{n}={v}" for n, v in zip(self.best["name"], self.best["value"]))
        return (f"<Calibration {values}; RMSE {self.rmse_before:.2f} days before, "
                f"{self.rmse_after:.2f} after>")


def calibrate(observations, parameters, *, run_inputs=None, stages=None, weights=None,
              method="sbplx", starts=10, max_evals=None, seed=1, threads=None):
    """Fits run input fields to observed stage dates, as tarven-calibrate does.

    observations: a DataFrame (or a CSV path) with the columns run_input,
    stage (planting ... r7) and date (YYYY-MM-DD text, or dates). run_input
    names a run input file, read from the working directory as the program
    reads it, or a key of run_inputs (a dict name -> RunInput); each names its
    weather file. parameters: a DataFrame (or CSV path) with name, lower,
    upper and optionally initial. stages: the stages counted (default all);
    weights: a dict stage -> weight. method "sbplx" (LN_SBPLX from `starts`
    points) or "crs2" (GN_CRS2_LM). The same seed gives the same fit with any
    number of threads. Returns a Calibration; faults of the tables or of the
    files raise InputError with the line FILE:LINE:COLUMN: error: ...
    (for a DataFrame, "observations" or "parameters" and the line of its row
    in CSV form: row i on line i + 2).
    """
    if method not in ("sbplx", "crs2"):
        raise ValueError(f"method must be 'sbplx' or 'crs2', not {method!r}")
    if isinstance(starts, bool) or not isinstance(starts, (int, np.integer)) or starts < 1:
        raise ValueError(f"starts must be a whole number of at least 1, not {starts!r}")
    if max_evals is not None and (isinstance(max_evals, bool)
                                  or not isinstance(max_evals, (int, np.integer))
                                  or max_evals < 1):
        raise ValueError(f"max_evals must be a whole number of at least 1, not {max_evals!r}")
    obs, obs_name = _table_bytes(observations, "observations")
    par, par_name = _table_bytes(parameters, "parameters")
    stage_list = "" if stages is None else ",".join(str(s) for s in stages)
    weight_list = "" if weights is None else ",".join(f"{k}={v}" for k, v in weights.items())
    tables = _analysis_call(_analysis().calibrate, obs, obs_name, par, par_name,
                            _named_run_inputs(run_inputs), stage_list, weight_list, method,
                            int(starts), int(max_evals or 0), int(seed), _threads(threads))
    return Calibration(tables)


class Sensitivity:
    """The result of tarven.sensitivity: DataFrames with the columns of the
    CSV files of tarven-sensitivity.

    indices: parameter, output, S1, S1_conf, ST, ST_conf (Sobol) or
    parameter, output, mu_star, sigma (Morris). outputs: output, runs,
    not_reached, mean, sd, min, max.
    """

    def __init__(self, tables):
        self.indices = _frame(tables["indices"])
        self.outputs = _frame(tables["outputs"])

    def __repr__(self):
        return f"<Sensitivity of {len(self.indices)} parameter-output pairs>"


def sensitivity(base, parameters, *, method="sobol", n=None, outputs=("r1", "r5", "r7", "vstage_r7"),
                seed=1, threads=None):
    """Sobol indices or Morris effects of run input fields on the stage dates
    of one run input, as tarven-sensitivity computes them.

    base: a RunInput, or the path of a run input file (its weather file is
    read from the working directory as the program reads it). parameters: a
    DataFrame (or CSV path) with name, lower, upper. method "sobol"
    (Saltelli's design of n x (fields + 2) runs, default n 1024; Jansen's
    estimators, bootstrap intervals) or "morris" (n trajectories, default
    20). outputs: stage names and "vstage_r7". A stage a run does not reach
    is left out, and outputs says in how many runs. Returns a Sensitivity.
    """
    if method not in ("sobol", "morris"):
        raise ValueError(f"method must be 'sobol' or 'morris', not {method!r}")
    if n is None:
        n = 1024 if method == "sobol" else 20
    if isinstance(n, bool) or not isinstance(n, (int, np.integer)) or n < 2:
        raise ValueError(f"n must be a whole number of at least 2, not {n!r}")
    if isinstance(base, RunInput):
        given, base_name = {"<base run input>": base}, "<base run input>"
    elif isinstance(base, (str, bytes, os.PathLike)):
        given, base_name = {}, _source_name(base)
    else:
        raise TypeError(f"base must be a RunInput or a path, not {type(base).__name__}")
    if isinstance(outputs, str):
        outputs = [outputs]
    par, par_name = _table_bytes(parameters, "parameters")
    tables = _analysis_call(_analysis().sensitivity, base_name, given, par, par_name, method,
                            int(n), ",".join(str(o) for o in outputs), int(seed),
                            _threads(threads))
    return Sensitivity(tables)
