#!/usr/bin/env python3
"""cmake --install into a fresh prefix, then the installed programs as a user
who put its bin/ on the PATH runs them: each knows its version, the scripts
find plot-season.gp and the VERSION file under share/tarven/ and the programs
on the PATH, and the installed examples run. Steps that need gnuplot or GNU
parallel are reported as skipped where those are missing.

usage: install_test.py CMAKE BUILD_FOLDER SOURCE_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from skips import main  # noqa: E402

CMAKE, BUILD, SOURCE = sys.argv[1], sys.argv[2], sys.argv[3]
with open(os.path.join(SOURCE, "VERSION"), encoding="utf-8") as f:
    VERSION = f.readline().strip()
PROGRAMS = ["tarven", "tarven-batch", "tarven-check", "tarven-design", "tarven-csv2weather",
            "tarven-plot-season", "tarven-sweep"]


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="tarven-install-")
        run = subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix],
                             capture_output=True, text=True)
        assert run.returncode == 0, run.stdout + run.stderr
        # the PATH of a user: the installed programs, and the system's
        cls.env = dict(os.environ, PATH=os.path.join(cls.prefix, "bin") + ":/usr/bin:/bin")
        cls.work = tempfile.mkdtemp(prefix="tarven-installed-examples-")
        examples = os.path.join(cls.prefix, "share", "doc", "tarven", "examples")
        for entry in os.listdir(examples):
            shutil.copy(os.path.join(examples, entry), cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)
        shutil.rmtree(cls.work)

    def run_installed(self, *command, stdin=""):
        return subprocess.run(list(command), cwd=self.work, env=self.env, input=stdin,
                              capture_output=True, text=True, timeout=300)

    def test_layout(self):
        for program in PROGRAMS:
            self.assertTrue(os.access(os.path.join(self.prefix, "bin", program), os.X_OK),
                            program)
        for path in ("share/tarven/VERSION", "share/tarven/plot-season.gp",
                     "share/doc/tarven/README.md", "share/doc/tarven/docs/tools.md",
                     "share/doc/tarven/examples/run.txt"):
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, path)), path)

    def test_every_program_knows_its_version_from_the_path(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                run = self.run_installed(program, "--version")
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(run.stdout.strip().endswith(" " + VERSION), run.stdout)

    def test_the_installed_examples_run(self):
        run = self.run_installed("tarven", stdin="1\n0\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("R7 (Phys. mat.)", run.stdout)
        run = self.run_installed("tarven-batch", "--quiet", "--stages", "stages.csv",
                                 "--daily", "daily.csv")
        self.assertEqual(run.returncode, 0, run.stderr)
        with self.subTest("tarven-plot-season"):
            if shutil.which("gnuplot") is None:
                self.skipTest("gnuplot is not installed")
            run = self.run_installed("tarven-plot-season", "--daily", "daily.csv", "--stages",
                                     "stages.csv", "--overlay")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(os.path.isfile(os.path.join(self.work, "season.svg")))
        with self.subTest("tarven-sweep"):
            if shutil.which("parallel") is None:
                self.skipTest("GNU parallel is not installed")
            run = self.run_installed("tarven-sweep", "-j", "2", ".")
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    main()
