#!/usr/bin/env python3
"""Every program and script on its command line, as a table: --help and
--version answer on standard output with exit status 0, the version being
that of the VERSION file; wrong use says so on standard error with exit
status 2; a run that fails gives 1 and work done gives 0 (where a program
can show them with the files of examples/). Cases that need a program that
is not installed (gnuplot, GNU parallel) are reported as skipped.

usage: command_lines_test.py BUILD_FOLDER SOURCE_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from skips import main  # noqa: E402

BUILD, SOURCE = sys.argv[1], sys.argv[2]
EXAMPLES = os.path.join(SOURCE, "examples")
DATA = os.path.join(SOURCE, "data", "daily-weather-newyork-seattle-2012-2015.csv")
with open(os.path.join(SOURCE, "VERSION"), encoding="utf-8") as f:
    VERSION = f.readline().strip()


def built(name):
    return [os.path.join(BUILD, name)]


def script(name):
    return [sys.executable, os.path.join(SOURCE, "tools", name)]


def bash_script(name):
    return ["bash", os.path.join(SOURCE, "tools", name)]


# Per program: how to start it, the words its --version names it by, wrong
# uses, a failing run and a run that works (arguments, standard input, what
# it needs installed). None where the program has no such case: tarven
# always ends with 0, and throughput takes minutes.
BATCH_TABLES = ["--quiet", "--stages", "stages.csv", "--daily", "daily.csv"]
PROGRAMS = {
    "tarven": dict(
        command=built("tarven"),
        wrong=[["--verbose"], ["run.txt"], ["--help", "--version"]],
        fails=None,
        works=dict(arguments=[], stdin="1\n0\n")),
    "tarven-batch": dict(
        command=built("tarven-batch"),
        wrong=[["--verbose"], ["--stages"], ["--list="], ["--season-start", "2015-02-30"]],
        fails=dict(arguments=["--list", "absent.txt"]),
        works=dict(arguments=BATCH_TABLES)),
    "tarven-check": dict(
        command=built("tarven-check"),
        wrong=[["--verbose"], ["--list"], ["--files", "ny_planting.txt"]],
        fails=dict(arguments=["absent.txt"]),
        works=dict(arguments=[])),
    "tarven-design": dict(
        command=built("tarven-design"),
        wrong=[["--verbose"], ["ny_planting.txt"], ["ny_planting.txt", "absent.csv"]],
        fails=dict(arguments=["ny_planting.txt", "design.csv", "--folder", "run.txt",
                              "--list", "design.txt"]),  # a folder where a file is
        works=dict(arguments=["ny_planting.txt", "design.csv", "--folder", "runs",
                              "--list", "design.txt"])),
    "csv2weather": dict(
        command=script("csv2weather"),
        wrong=[["--verbose"], [DATA], [DATA, "--location", "New York", "--year", "2015",
                                       "--site", "NY", "--latitude", "95"]],
        fails=dict(arguments=[DATA, "--location", "Paris", "--year", "2015", "--site", "P",
                              "--latitude", "48.9"]),
        works=dict(arguments=[DATA, "--location", "New York", "--year", "2015", "--site",
                              "NY", "--latitude", "40.78", "-o", "wx.txt"])),
    "plot-season": dict(
        command=script("plot-season"),
        wrong=[["--verbose"], ["--daily", "daily.csv"],
               ["--daily", "daily.csv", "--stages", "stages.csv", "--run", "absent.txt"]],
        fails=dict(arguments=["--daily", "daily.csv", "--stages", "stages.csv"],
                   env=dict(PATH="/nonexistent")),  # no gnuplot to draw with
        works=dict(arguments=["--daily", "daily.csv", "--stages", "stages.csv", "--overlay"],
                   needs="gnuplot")),
    "sweep": dict(
        command=bash_script("sweep"),
        wrong=[["--verbose"], ["/nonexistent-folder"], ["-j"]],
        fails=dict(arguments=["-j", "2", "--bin", BUILD, "broken"], needs="parallel"),
        works=dict(arguments=["-j", "2", "--bin", BUILD, "."], needs="parallel")),
    "throughput": dict(
        command=script("throughput"),
        wrong=[["--verbose"], ["--runs", "3"], ["--runs", "many"]],
        fails=None,
        works=None),
    # built when NLopt and Boost are there; their runs are tested on their own
    "tarven-calibrate": dict(command=built("tarven-calibrate"), wrong=[["--verbose"]],
                             fails=None, works=None),
    "tarven-sensitivity": dict(command=built("tarven-sensitivity"), wrong=[["--verbose"]],
                               fails=None, works=None),
}
PROGRAMS = {name: how for name, how in PROGRAMS.items()
            if how["command"][0] != os.path.join(BUILD, name) or os.path.exists(how["command"][0])}


class CommandLines(unittest.TestCase):
    def setUp(self):
        # a working directory like examples/, with the tables of tarven-batch,
        # a design, and a folder whose run list names a file that is missing
        self.work = tempfile.mkdtemp(prefix="tarven-command-lines-")
        for entry in os.listdir(EXAMPLES):
            if entry.endswith(".txt"):
                shutil.copy(os.path.join(EXAMPLES, entry), self.work)
        with open(os.path.join(self.work, "design.csv"), "w") as f:
            f.write("maturityGroup,plantingDoy\n2.5,120\n3.5,135\n")
        broken = os.path.join(self.work, "broken")
        os.mkdir(broken)
        shutil.copy(os.path.join(EXAMPLES, "NEWYORK_2015.txt"), broken)
        shutil.copy(os.path.join(EXAMPLES, "ny_planting.txt"), broken)
        with open(os.path.join(broken, "run.txt"), "w") as f:
            f.write("ny_planting.txt absent.txt\n")
        tables = subprocess.run(built("tarven-batch") + BATCH_TABLES, cwd=self.work,
                                capture_output=True, text=True)
        self.assertEqual(tables.returncode, 0, tables.stderr)

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_program(self, program, arguments, stdin="", env=None):
        return subprocess.run(PROGRAMS[program]["command"] + arguments, cwd=self.work,
                              input=stdin, capture_output=True, text=True, timeout=300,
                              env=dict(os.environ, **(env or {})))

    def test_help_and_version(self):
        for program in PROGRAMS:
            with self.subTest(program=program, arguments="--help"):
                run = self.run_program(program, ["--help"])
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn("usage", run.stdout.lower())
                self.assertEqual(run.stderr, "")
            with self.subTest(program=program, arguments="--version"):
                run = self.run_program(program, ["--version"])
                self.assertEqual(run.returncode, 0, run.stderr)
                lines = run.stdout.splitlines()
                self.assertEqual(len(lines), 1, run.stdout)
                self.assertIn(program, lines[0])
                self.assertTrue(lines[0].endswith(" " + VERSION), lines[0])
                self.assertEqual(run.stderr, "")

    def test_wrong_use_is_exit_status_2(self):
        for program, cases in PROGRAMS.items():
            for arguments in cases["wrong"]:
                with self.subTest(program=program, arguments=arguments):
                    run = self.run_program(program, arguments)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertNotEqual(run.stderr.strip(), "")
                    self.assertEqual(run.stdout, "")

    def test_a_failed_run_is_1_and_done_is_0(self):
        for program, cases in PROGRAMS.items():
            for case, status in (("fails", 1), ("works", 0)):
                how = cases[case]
                if how is None:
                    continue
                with self.subTest(program=program, case=case):
                    if how.get("needs") and shutil.which(how["needs"]) is None:
                        self.skipTest(f"{how['needs']} is not installed")
                    run = self.run_program(program, how["arguments"], how.get("stdin", ""),
                                           how.get("env"))
                    self.assertEqual(run.returncode, status, run.stdout + run.stderr)


if __name__ == "__main__":
    main()
