#!/usr/bin/env python3
"""tarven-batch on examples/: the stages table, read back with Python's csv
module, gives the dates of the console summaries, and the daily table gives
the V-stages of the output files.

usage: stages_csv_test.py TARVEN_BATCH EXAMPLES_FOLDER
"""

import csv
import datetime
import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_on_examples import batch_on_examples  # noqa: E402

BATCH, EXAMPLES = sys.argv[1], sys.argv[2]

# console summary label -> stages table column prefix
SUMMARY_STAGES = {
    "Planting": "planting", "Emergence": "emergence", "Unifoliate": "unifoliate",
    "R1 (First flower)": "r1", "R3.5 (Mid. pod elong.)": "r35",
    "R5 (Beg. seed)": "r5", "R7 (Phys. mat.)": "r7",
}
STAGE_ROW = re.compile(r"^(.{23})(-?\d+) {10}(-?\d+)/(-?\d+)/(-?\d+)$")


def summaries(console):
    """Per console summary: its input file and {column prefix: (doy, y, m, d)}."""
    found = []
    for block in console.split("Input File     : \t")[1:]:
        name = block.split("\n", 1)[0]
        stages = {}
        for line in block.splitlines():
            m = STAGE_ROW.match(line)
            if m and m.group(1).strip() in SUMMARY_STAGES:
                doy, month, day, year = (int(g) for g in m.groups()[1:])
                stages[SUMMARY_STAGES[m.group(1).strip()]] = (doy, year, month, day)
        found.append((name, stages))
    return found


class BatchTables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work, run = batch_on_examples(BATCH, EXAMPLES, "--stages", "stages.csv",
                                          "--daily", "daily.csv")
        assert run.returncode == 0, run.stderr
        cls.console = run.stdout
        with open(os.path.join(cls.work, "stages.csv"), newline="") as f:
            cls.stages = list(csv.DictReader(f))
        with open(os.path.join(cls.work, "daily.csv"), newline="") as f:
            cls.daily = list(csv.DictReader(f))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_stage_dates_are_those_of_the_console_summaries(self):
        runs = summaries(self.console)
        self.assertEqual(len(runs), 3)
        self.assertEqual([r["input_file"] for r in self.stages], [name for name, _ in runs])
        for row, (name, shown) in zip(self.stages, runs):
            self.assertEqual(row["position"], str(self.stages.index(row) + 1))
            for prefix in SUMMARY_STAGES.values():
                with self.subTest(run=name, stage=prefix):
                    if prefix not in shown:  # no planting date: no planting row
                        self.assertEqual((row[prefix + "_doy"], row[prefix + "_date"]), ("", ""))
                        continue
                    doy, year, month, day = shown[prefix]
                    if (doy, year, month, day) == (0, 0, 0, 0):  # never reached
                        self.assertEqual((row[prefix + "_doy"], row[prefix + "_date"]), ("", ""))
                    else:
                        self.assertEqual(row[prefix + "_doy"], str(doy))
                        self.assertEqual(row[prefix + "_date"],
                                         f"{year:04d}-{month:02d}-{day:02d}")
                    # every stage the examples date is reached
                    dated = row[prefix + "_date"] != ""
                    self.assertEqual(row[prefix + "_status"], "reached" if dated else "not_dated")
        # the S3 run leaves R3.5 undated, and its table row says so
        self.assertEqual((self.stages[2]["r35_date"], self.stages[2]["r35_status"]),
                         ("", "not_dated"))
        self.assertTrue(all(r["failures"] == "" for r in self.stages))

    def test_daily_v_stages_are_those_of_the_output_files(self):
        for position, row in enumerate(self.stages, 1):
            series = {int(d["doy"]): float(d["v_stage"]) for d in self.daily
                      if d["position"] == str(position)}
            self.assertEqual(sorted(series), list(range(1, 366)))
            out = os.path.join(self.work, os.path.splitext(row["input_file"])[0] + ".out")
            with open(out) as f:
                text = f.read()
            rows = re.findall(r"^(\d+)\t(\d+\.\d\d)$", text.split("V-STAGE_SIMULATION")[1],
                              re.MULTILINE)
            self.assertGreater(len(rows), 50)
            for doy, shown in rows:
                self.assertEqual(f"{series[int(doy)]:.2f}", shown, f"{out} day {doy}")

    def test_daily_dates_and_weather_are_those_of_each_day(self):
        for d in self.daily:
            with self.subTest(run=d["input_file"], doy=d["doy"]):
                date = datetime.date.fromisoformat(d["date"])
                self.assertEqual(date.timetuple().tm_yday, int(d["doy"]))
                self.assertEqual(date.year, 2014 if d["input_file"] == "seattle_s3.txt" else 2015)
                tmax, tmin = float(d["tmax_c"]), float(d["tmin_c"])
                self.assertLessEqual(tmin, tmax)
                self.assertAlmostEqual(float(d["tmean_c"]), (tmax + tmin) / 2, places=12)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
