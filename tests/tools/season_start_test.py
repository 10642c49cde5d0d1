#!/usr/bin/env python3
"""Seasons across the year's end, end to end: tarven-csv2weather writes weather
of several years from data/, and tarven-batch --season-start runs seasons
from it.

- The New York planting of examples/ on a season from 1 October 2014 gives
  the stage dates of the plain run of 2015.
- A southern site made from the New York data (dates moved on by 184 days,
  latitude negated), planted in November: every stage after planting, in
  order, R7 in the next year.

usage: season_start_test.py TARVEN_BATCH CSV2WEATHER EXAMPLES_FOLDER DATA_CSV
"""

import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BATCH, CSV2WEATHER, EXAMPLES, DATA = sys.argv[1:5]
STAGES = ("planting", "radicle", "emergence", "v0", "unifoliate", "r0", "r1", "r35", "r5", "r7")


def run(*command, cwd=None):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                                      done.stderr))
    return done


def stage_rows(folder, *arguments):
    run(BATCH, "--quiet", "--stages", "stages.csv", *arguments, cwd=folder)
    with open(os.path.join(folder, "stages.csv"), newline="") as table:
        return list(csv.DictReader(table))


class SeasonStart(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tarven-season-")
        for name in ("ny_planting.txt", "NEWYORK_2015.txt"):
            shutil.copy(os.path.join(EXAMPLES, name), self.work)

    def tearDown(self):
        shutil.rmtree(self.work)

    def write(self, name, text):
        with open(os.path.join(self.work, name), "w") as out:
            out.write(text)

    def weather(self, name, first, last):
        run(CSV2WEATHER, DATA, "--location", "New York", "--from", first, "--to", last,
            "--site", "NEWYORK", "--latitude", "40.78", "-o", os.path.join(self.work, name))

    def test_a_season_from_october_gives_the_dates_of_the_plain_run(self):
        self.write("run.txt", "ny_planting.txt\n")
        plain = stage_rows(self.work)[0]
        self.weather("NY_2014-2015.txt", "2014-01-01", "2015-12-31")
        with open(os.path.join(self.work, "ny_planting.txt")) as text:
            moved = text.read().replace("NEWYORK_2015.txt", "NY_2014-2015.txt")
        self.write("ny_moved.txt", moved)
        self.write("run.txt", "ny_moved.txt\n")
        season = stage_rows(self.work, "--season-start", "2014-10-01")[0]
        for stage in STAGES:
            self.assertEqual(season[stage + "_date"], plain[stage + "_date"], stage)
            self.assertEqual(season[stage + "_doy"], plain[stage + "_doy"], stage)
        self.assertEqual(season["failures"], "")

    def test_a_southern_season_dates_its_stages_after_planting_in_order(self):
        self.weather("NY_2015.txt", "2015-01-01", "2015-12-31")
        with open(os.path.join(self.work, "NY_2015.txt")) as text:
            lines = text.read().splitlines()
        header = " ".join(lines[:4]).replace("LATITUDE 40.78", "LATITUDE -40.78")
        records = []
        for line in lines[4:]:
            words = line.split()
            day = datetime.date(int(words[0]), int(words[2]), int(words[1]))
            day += datetime.timedelta(days=184)
            words[:4] = [str(day.year), str(day.day), str(day.month),
                         str(day.timetuple().tm_yday)]
            records.append(" ".join(words))
        self.write("SOUTH.txt", header + "\n" + "\n".join(records) + "\n")
        with open(os.path.join(self.work, "ny_planting.txt")) as text:
            south = text.read().replace("NEWYORK_2015.txt", "SOUTH.txt").replace(
                "Depth_cm 135", "Depth_cm 319")  # 15 November
        self.assertIn("SOUTH.txt", south)
        self.write("south.txt", south)
        self.write("run.txt", "south.txt\n")
        row = stage_rows(self.work, "--season-start", "2015-07-04")[0]
        self.assertEqual(row["failures"], "")
        self.assertEqual(row["planting_date"], "2015-11-15")
        self.assertEqual(row["latitude"], "-40.78")
        dates = [datetime.date.fromisoformat(row[s + "_date"])
                 for s in ("planting", "radicle", "emergence", "unifoliate", "r1", "r5", "r7")]
        self.assertEqual(dates, sorted(dates), "stages in order")
        self.assertGreater(dates[1], dates[0], "radicle after planting")
        self.assertEqual(dates[-1].year, 2016, "maturity in the next year")
        self.assertEqual(int(row["r7_doy"]), dates[-1].timetuple().tm_yday)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
