#!/usr/bin/env python3
"""Timing of the Python module against the C++ model alone.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_run.py [--runs 2000] [--repeat 7]

Prints, per run on parsed weather (examples/ny_planting.txt on New York
2015): the model alone in C++ (simulateRun in a loop without Python),
tarven.run, and tarven.run with its stages and daily data frames built; then
run_many of a factorial design on 1 and 2 threads. Each figure is the best of
--repeat timings, since other work on the machine only ever makes a timing
longer; run it when the machine is otherwise quiet.
"""

import argparse
import os
import time

import tarven
from tarven import _tarven

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def best(repeat, work):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=2000)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    n, repeat = args.runs, args.repeat
    run_input = tarven.read_run_input(os.path.join(EXAMPLES, "ny_planting.txt"))
    weather = tarven.read_weather(os.path.join(EXAMPLES, "NEWYORK_2015.txt"))

    def python_runs():
        for _ in range(n):
            tarven.run(run_input, weather)

    def python_runs_with_frames():
        for _ in range(n // 10):
            result = tarven.run(run_input, weather)
            result.stages, result.daily

    core = best(repeat, lambda: _tarven._simulate_repeatedly(run_input, weather._data, n)) / n
    python = best(repeat, python_runs) / n
    frames = best(repeat, python_runs_with_frames) / (n // 10)
    print(f"model alone (C++ loop)            {core * 1e6:8.1f} us per run")
    print(f"tarven.run                        {python * 1e6:8.1f} us per run"
          f"   ({python / core:.2f} x the model alone)")
    print(f"tarven.run + .stages + .daily     {frames * 1e6:8.1f} us per run")

    design = [run_input.replace(maturityGroup=0.5 + 0.05 * (k % 120), plantingDoy=110 + k % 60)
              for k in range(n)]
    one = best(repeat, lambda: tarven.run_many(design, weather, threads=1))
    two = best(repeat, lambda: tarven.run_many(design, weather, threads=2))
    print(f"run_many, {n} runs, 1 thread      {one * 1e3:8.1f} ms   ({n / one:,.0f} runs/s)")
    print(f"run_many, {n} runs, 2 threads     {two * 1e3:8.1f} ms   ({n / two:,.0f} runs/s)"
          f"   ({one / two:.2f} x one thread)")


if __name__ == "__main__":
    main()
