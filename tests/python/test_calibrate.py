"""tarven.calibrate and tarven.sensitivity: data frames with the columns of
the tools' CSV files and the same fit as tarven-calibrate, run inputs from
memory, and faults as InputError at their line and column."""

import os
import subprocess

import pandas as pd
import pytest

import tarven
from conftest import EXAMPLES

pytestmark = pytest.mark.skipif(not hasattr(tarven._tarven, "calibrate"),
                                reason="built without NLopt, Boost and CLI11")

TRUTH = {"R1Factor": 0.8, "R7Factor": 1.15}


@pytest.fixture
def twin(tmp_path):
    """Two site-years on the weather of examples/, run inputs in memory, and
    R1 and R7 dated by the model with the values of TRUTH."""
    cultivar = tarven.read_run_input(os.path.join(EXAMPLES, "ny_planting.txt"))
    run_inputs = {
        "ny2015": cultivar.replace(weatherFile=os.path.join(EXAMPLES, "NEWYORK_2015.txt")),
        "sea2014": cultivar.replace(weatherFile=os.path.join(EXAMPLES, "SEATTLE_2014.txt")),
    }
    rows = []
    for name, inp in run_inputs.items():
        stages = tarven.run(inp.replace(**TRUTH)).stages.set_index("stage")
        for stage in ("r1", "r7"):
            rows.append({"run_input": name, "stage": stage, "date": stages.loc[stage, "date"]})
    observations = pd.DataFrame(rows)
    parameters = pd.DataFrame({"name": ["R1Factor", "R7Factor"], "lower": [0.5, 0.5],
                               "upper": [2.0, 2.0], "initial": [1.6, 0.6]})
    return run_inputs, observations, parameters


def test_calibrate_fits_the_twin_and_gives_the_tables_of_the_tool(twin):
    run_inputs, observations, parameters = twin
    fit = tarven.calibrate(observations, parameters, run_inputs=run_inputs, starts=3,
                           max_evals=300, threads=2)
    assert list(fit.best.columns) == ["name", "value"]
    assert list(fit.summary.columns) == [
        "stage", "n", "rmse_days_before", "bias_days_before", "rmse_days_after",
        "bias_days_after", "flagged_before", "flagged_after"]
    assert list(fit.residuals.columns) == [
        "run_input", "stage", "observed", "simulated", "error_days", "status"]
    assert list(fit.trace.columns) == ["evaluation", "start", "R1Factor", "R7Factor", "rmse_days"]
    assert fit.rmse_before > 3
    assert fit.rmse_after == 0
    assert (fit.residuals["error_days"] == 0).all()
    assert (fit.residuals["status"] == "reached").all()
    assert fit.residuals["observed"].equals(fit.residuals["simulated"])
    # the fitted run inputs are the originals with the fitted values put in
    best = dict(zip(fit.best["name"], fit.best["value"]))
    for name, inp in run_inputs.items():
        assert fit.run_inputs[name] == inp.replace(**best)


def test_calibrate_gives_what_the_tool_writes(twin, tmp_path, monkeypatch):
    tool = os.environ.get("TARVEN_CALIBRATE")
    if not tool:
        pytest.skip("tarven-calibrate not given")
    run_inputs, observations, parameters = twin
    for name, inp in run_inputs.items():
        inp.write(tmp_path / f"{name}.txt")
    observations = observations.assign(run_input=observations["run_input"] + ".txt")
    observations.to_csv(tmp_path / "obs.csv", index=False)
    parameters.to_csv(tmp_path / "params.csv", index=False)
    done = subprocess.run([tool, "--observations", "obs.csv", "--parameters", "params.csv",
                           "--out", "fit", "--figure", "none", "--starts", "3", "--max-evals",
                           "300", "--seed", "5", "--threads", "1"],
                          cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    monkeypatch.chdir(tmp_path)  # paths in the tables are taken from the working directory
    fit = tarven.calibrate(observations, parameters, starts=3, max_evals=300, seed=5, threads=2)
    for table in ("best", "summary", "trace"):
        assert getattr(fit, table).equals(pd.read_csv(tmp_path / "fit" / f"{table}.csv")), table


def test_sensitivity_gives_the_indices_of_the_tool(twin):
    run_inputs, _, _ = twin
    ranges = pd.DataFrame({"name": ["R1Factor", "PcrBase", "R7Factor"],
                           "lower": [0.6, 10, 0.6], "upper": [1.4, 20, 1.4]})
    morris = tarven.sensitivity(run_inputs["ny2015"], ranges, method="morris", n=10,
                                outputs=["r1", "r7"])
    assert list(morris.indices.columns) == ["parameter", "output", "mu_star", "sigma"]
    unused = morris.indices[morris.indices["parameter"] == "PcrBase"]
    assert (unused["mu_star"] == 0).all()  # only the S3 calibration mode uses PcrBase
    sobol = tarven.sensitivity(run_inputs["ny2015"], ranges, n=64, threads=2)
    assert list(sobol.indices.columns) == ["parameter", "output", "S1", "S1_conf", "ST", "ST_conf"]
    assert list(sobol.outputs.columns) == ["output", "runs", "not_reached", "mean", "sd", "min",
                                           "max"]
    assert list(sobol.outputs["output"]) == ["r1", "r5", "r7", "vstage_r7"]
    assert (sobol.outputs["runs"] == 64 * 5).all()


@pytest.mark.parametrize("change, message", [
    (lambda o, p: (o.assign(stage=["r9"] + list(o["stage"][1:])), p),
     "observations:2:"),
    (lambda o, p: (o.drop(columns="date"), p), "observations:1:1: error: missing column 'date'"),
    (lambda o, p: (o.assign(date=["2015/06/01"] * len(o)), p),
     "observations:2:"),
    (lambda o, p: (o, p.assign(name=["R1Factr", "R7Factor"])),
     "parameters:2:1: error: unknown field 'R1Factr'"),
    (lambda o, p: (o, p.assign(lower=[3.0, 0.5])),
     "parameters:2:"),
    (lambda o, p: (o.assign(run_input="nowhere"), p),
     "observations:2: error: run input file 'nowhere' cannot be read"),
])
def test_faults_raise_input_error_at_their_place(twin, change, message):
    run_inputs, observations, parameters = twin
    observations, parameters = change(observations, parameters)
    with pytest.raises(tarven.InputError) as raised:
        tarven.calibrate(observations, parameters, run_inputs=run_inputs)
    assert str(raised.value).startswith(message), str(raised.value)
    assert "error:" in str(raised.value)


def test_wrong_arguments_are_named(twin):
    run_inputs, observations, parameters = twin
    with pytest.raises(ValueError, match="method"):
        tarven.calibrate(observations, parameters, run_inputs=run_inputs, method="newton")
    with pytest.raises(ValueError, match="unknown stage 'r6'"):
        tarven.calibrate(observations, parameters, run_inputs=run_inputs, stages=["r1", "r6"])
    with pytest.raises(TypeError, match="DataFrame or a path"):
        tarven.calibrate(observations.to_dict(), parameters, run_inputs=run_inputs)
    with pytest.raises(ValueError, match="unknown output 'r9'"):
        tarven.sensitivity(run_inputs["ny2015"], parameters, outputs=["r9"])
