#!/usr/bin/env python3
"""tarven-batch --results: the database holds exactly what the CSV tables
hold, for examples/ and the golden folders; an existing database is refused
unless --append or --replace; --no-output-files writes no output file and
changes nothing else; a file-size limit reached in the middle of a batch
leaves a database that opens and holds the committed runs; tools/sweep
--results gives the database of one batch.

usage: results_db_test.py TARVEN_BATCH EXAMPLES FIXTURES SWEEP
"""

import csv
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from skips import main  # noqa: E402

BATCH, EXAMPLES, FIXTURES, SWEEP = sys.argv[1:5]
STAGE_ORDER = ("planting", "radicle", "emergence", "v0", "unifoliate", "r0", "r1", "r35",
               "r5", "r7")
TABLES = ("runs", "stages", "daily", "parameters")


def scratch_copy(folder):
    work = tempfile.mkdtemp(prefix="tarven-results-test-")
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        if os.path.isfile(path) and not entry.endswith(".out"):
            shutil.copy(path, work)
    return work


def batch(work, *arguments, **limits):
    return subprocess.run([BATCH, *arguments], cwd=work, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **limits)


def csv_rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def same_value(text, value):
    """A CSV cell and a database value are the same: empty is NULL (or the
    empty text of no failures), numbers equal exactly."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return text != "" and float(text) == value
    return text == ("" if value is None else value)


def tables(path):
    with sqlite3.connect(path) as db:
        return {table: db.execute(f"SELECT * FROM {table} ORDER BY rowid").fetchall()
                for table in TABLES}


class DatabaseEqualsCsv(unittest.TestCase):
    def check_folder(self, folder):
        work = scratch_copy(folder)
        self.addCleanup(shutil.rmtree, work)
        run = batch(work, "--stages", "stages.csv", "--daily", "daily.csv",
                    "--results", "results.sqlite", "--quiet")
        self.assertIn(run.returncode, (0, 1), run.stderr)
        stages, daily = csv_rows(os.path.join(work, "stages.csv")), csv_rows(
            os.path.join(work, "daily.csv"))
        db = sqlite3.connect(os.path.join(work, "results.sqlite"))
        db.row_factory = sqlite3.Row
        self.addCleanup(db.close)

        runs = db.execute("SELECT * FROM runs ORDER BY run").fetchall()
        self.assertEqual(len(runs), len(stages))
        for row, run_row in zip(stages, runs):
            self.assertEqual(run_row["run"], int(row["position"]))
            for name in run_row.keys()[1:]:
                self.assertTrue(same_value(row[name], run_row[name]), (name, row, dict(run_row)))
            dated = db.execute("SELECT stage, doy, date, status FROM stages WHERE run = ? "
                               "ORDER BY rowid", (run_row["run"],)).fetchall()
            self.assertEqual([s["stage"] for s in dated], list(STAGE_ORDER))
            for s in dated:
                for what in ("doy", "date", "status"):
                    self.assertTrue(same_value(row[f"{s['stage']}_{what}"], s[what]),
                                    (s["stage"], what, row, tuple(s)))
            names = [p[0] for p in db.execute("SELECT name FROM parameters WHERE run = ?",
                                              (run_row["run"],))]
            self.assertTrue(names and len(names) == len(set(names)))

        days = db.execute("SELECT * FROM daily ORDER BY rowid").fetchall()
        self.assertEqual(len(days), len(daily))
        positions = {r["run"]: r["input_file"] for r in runs}
        for row, day in zip(daily, days):
            self.assertEqual(int(row["position"]), day["run"])
            self.assertEqual(row["input_file"], positions[day["run"]])
            for name in day.keys():
                if name in row and name not in ("run",):
                    self.assertTrue(same_value(row[name], day[name]), (name, row, tuple(day)))

    def test_examples_and_golden_folders(self):
        for folder in [EXAMPLES] + [os.path.join(FIXTURES, f) for f in sorted(os.listdir(FIXTURES))
                                    if os.path.isfile(os.path.join(FIXTURES, f, "run.txt"))]:
            with self.subTest(folder=os.path.basename(folder)):
                self.check_folder(folder)


class ExistingDatabaseAndOutputFiles(unittest.TestCase):
    def setUp(self):
        self.work = scratch_copy(EXAMPLES)
        self.addCleanup(shutil.rmtree, self.work)

    def test_refused_appended_or_replaced(self):
        first = batch(self.work, "--results", "r.sqlite", "--quiet")
        self.assertEqual(first.returncode, 0, first.stderr)
        once = tables(os.path.join(self.work, "r.sqlite"))
        refused = batch(self.work, "--results", "r.sqlite", "--quiet")
        self.assertEqual(refused.returncode, 2)
        self.assertIn("r.sqlite exists", refused.stderr)
        self.assertEqual(tables(os.path.join(self.work, "r.sqlite")), once)

        appended = batch(self.work, "--results", "r.sqlite", "--append", "--quiet")
        self.assertEqual(appended.returncode, 0, appended.stderr)
        twice = tables(os.path.join(self.work, "r.sqlite"))
        n = len(once["runs"])
        self.assertEqual([r[0] for r in twice["runs"]], list(range(1, 2 * n + 1)))
        self.assertEqual([r[1:] for r in twice["runs"][n:]], [r[1:] for r in once["runs"]])
        with sqlite3.connect(os.path.join(self.work, "r.sqlite")) as db:
            self.assertEqual([r[0] for r in db.execute("SELECT first_run FROM meta")], [1, n + 1])

        replaced = batch(self.work, "--results", "r.sqlite", "--replace", "--quiet")
        self.assertEqual(replaced.returncode, 0, replaced.stderr)
        self.assertEqual(tables(os.path.join(self.work, "r.sqlite")), once)

        wrong = batch(self.work, "--append", "--quiet")
        self.assertEqual(wrong.returncode, 2)

    def test_no_output_files_changes_only_the_files(self):
        with_files = batch(self.work, "--results", "a.sqlite")
        outputs = sorted(f for f in os.listdir(self.work) if f.endswith(".out"))
        self.assertTrue(outputs)
        for f in outputs:
            os.remove(os.path.join(self.work, f))
        without = batch(self.work, "--results", "b.sqlite", "--no-output-files")
        self.assertEqual((without.returncode, without.stdout, without.stderr),
                         (with_files.returncode, with_files.stdout, with_files.stderr))
        self.assertEqual([f for f in os.listdir(self.work) if f.endswith(".out")], [])
        self.assertEqual(tables(os.path.join(self.work, "a.sqlite")),
                         tables(os.path.join(self.work, "b.sqlite")))


class FullDisk(unittest.TestCase):
    def test_limit_in_the_middle_keeps_the_committed_runs(self):
        work = scratch_copy(EXAMPLES)
        self.addCleanup(shutil.rmtree, work)
        with open(os.path.join(work, "run.txt")) as f:
            names = f.read().split()
        with open(os.path.join(work, "long.txt"), "w") as f:
            f.write("\n".join(names * 700) + "\n")   # 2100 runs, about 45 MB of database

        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (12 << 20, 12 << 20))
        run = batch(work, "--list", "long.txt", "--results", "r.sqlite", "--quiet",
                    "--no-output-files", preexec_fn=limit)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertRegex(run.stderr, r"tarven-batch: cannot write r\.sqlite: .+\n$")
        with sqlite3.connect(os.path.join(work, "r.sqlite")) as db:
            self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
            runs = db.execute("SELECT count(*), max(run) FROM runs").fetchone()
            self.assertGreater(runs[0], 0)
            self.assertEqual(runs[0] % 256, 0)   # whole transactions only
            self.assertEqual(runs[0], runs[1])
            for table, per_run in (("stages", 10), ("daily", 365)):
                self.assertEqual(db.execute(f"SELECT count(*) FROM {table}").fetchone()[0],
                                 per_run * runs[0])


class Sweep(unittest.TestCase):
    def test_sweep_equals_one_batch(self):
        if shutil.which("parallel") is None:
            self.skipTest("no GNU parallel")
        work = scratch_copy(EXAMPLES)
        self.addCleanup(shutil.rmtree, work)
        with open(os.path.join(work, "run.txt")) as f:
            names = f.read().split()
        with open(os.path.join(work, "run.txt"), "w") as f:
            f.write("\n".join(names * 5) + "\n")
        one = batch(work, "--results", "one.sqlite", "--quiet", "--no-output-files")
        self.assertEqual(one.returncode, 0, one.stderr)
        swept = subprocess.run(["bash", SWEEP, "--bin", os.path.dirname(BATCH), "--shards", "4",
                                "-j", "2", "--results", "swept.sqlite", "--no-output-files",
                                work], cwd=work, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
        self.assertEqual(swept.returncode, 0, swept.stdout)
        self.assertEqual(tables(os.path.join(work, "swept.sqlite")),
                         tables(os.path.join(work, "one.sqlite")))


if __name__ == "__main__":
    main()
