#!/usr/bin/env python3
"""tools/plot-season on the tables of tarven-batch for examples/: a
well-formed SVG per run with one V-stage curve and its stage labels, an
overlay with one curve per run, a title naming the runs and a legend of the
stage markers, a temperature panel when asked, a PNG when asked; the data
handed to gnuplot (a marker of its own for radicle, V0 and R0, the hypocotyl
stopping at emergence, labels that do not overlap); the exit status of wrong
use and of a missing gnuplot. Skipped (exit status 77) when gnuplot is not
installed.

usage: plot_season_test.py TARVEN_BATCH EXAMPLES_FOLDER PLOT_SEASON
"""

import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_on_examples import batch_on_examples  # noqa: E402
from skips import main, skip_script  # noqa: E402

BATCH, EXAMPLES, PLOT = sys.argv[1], sys.argv[2], sys.argv[3]
SVG = "{http://www.w3.org/2000/svg}"
RUNS = ["ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"]


def plot_module():
    """tools/plot-season as a module, to look at the data it hands to gnuplot."""
    module = types.ModuleType("plot_season")
    module.__file__ = PLOT
    with open(PLOT, encoding="utf-8") as source:
        exec(compile(source.read(), PLOT, "exec"), module.__dict__)
    return module


def curves(svg_path):
    """The V-stage curves of a figure: solid paths of many segments in the
    plots of the upper panel (gnuplot_plot_Na; the other panels are Nb...)."""
    root = ET.parse(svg_path).getroot()  # raises on SVG that is not well-formed
    found = []
    for group in root.iter(SVG + "g"):
        if not re.fullmatch(r"gnuplot_plot_\d+a", group.get("id", "")):
            continue
        for path in group.iter(SVG + "path"):
            if "stroke-dasharray" not in path.attrib and path.get("d", "").count("L") >= 10:
                found.append(path)
    return found


def texts(svg_path):
    return [t.text for t in ET.parse(svg_path).getroot().iter(SVG + "text")]


def data_blocks(path):
    """The data blocks of a file written for gnuplot, as lists of word lists."""
    with open(path) as f:
        return [[line.split() for line in block.splitlines() if line.strip()]
                for block in f.read().split("\n\n\n")]


class PlotSeason(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work, run = batch_on_examples(BATCH, EXAMPLES, "--quiet", "--stages", "stages.csv",
                                          "--daily", "daily.csv")
        assert run.returncode == 0, run.stderr
        with open(os.path.join(cls.work, "stages.csv"), newline="") as f:
            cls.stages = {row["input_file"]: row for row in csv.DictReader(f)}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def plot(self, *arguments, env=None):
        return subprocess.run([sys.executable, PLOT, "--daily", "daily.csv", "--stages",
                               "stages.csv", *arguments], cwd=self.work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def test_one_figure_per_run_with_its_curve_and_stage_labels(self):
        run = self.plot("--outdir", "figures")
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in RUNS:
            svg = os.path.join(self.work, "figures", name.replace(".txt", ".svg"))
            self.assertEqual(len(curves(svg)), 1, svg)
            shown = texts(svg)
            self.assertTrue(any(t and t.startswith(name) for t in shown), shown)
            # each stage reached: a label beside its marker and a legend entry
            for stage in ("radicle", "emergence", "v0", "unifoliate", "r0", "r1", "r35", "r7"):
                label = {"r35": "R3.5"}.get(stage, stage.capitalize() if len(stage) > 2
                                            else stage.upper())
                reached = self.stages[name][stage + "_date"] != ""
                self.assertEqual(shown.count(label), 2 if reached else 0, (svg, label))

    def test_overlay_names_its_runs_and_gives_a_legend_instead_of_labels(self):
        run = self.plot("--overlay", "--output", "all.svg")
        self.assertEqual(run.returncode, 0, run.stderr)
        svg = os.path.join(self.work, "all.svg")
        self.assertEqual(len(curves(svg)), 3)
        shown = texts(svg)
        self.assertIn("Season of ny_planting.txt, ny_emergence.txt and seattle_s3.txt", shown)
        for name in RUNS:
            self.assertTrue(any(t and t.startswith(name + " (") for t in shown), shown)
        # one legend entry per stage, no label per run ("R7R7")
        for stage in ("Planting", "Radicle", "Emergence", "V0", "R0", "R1", "R3.5", "R7"):
            self.assertEqual(shown.count(stage), 1, stage)
        two = self.plot("--overlay", "--run", "1", "--run", "seattle_s3.txt", "--output", "two.svg")
        self.assertEqual(two.returncode, 0, two.stderr)
        self.assertEqual(len(curves(os.path.join(self.work, "two.svg"))), 2)

    def test_temperature_panel_when_asked(self):
        run = self.plot("--run", "2", "--temperature", "--output", "t.svg")
        self.assertEqual(run.returncode, 0, run.stderr)
        shown = texts(os.path.join(self.work, "t.svg"))
        self.assertIn("Temperature (°C)", shown)
        self.assertIn("Daily temperature: minimum to maximum (band) and mean (line)", shown)
        run = self.plot("--run", "2", "--output", "plain.svg")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("Temperature (°C)", texts(os.path.join(self.work, "plain.svg")))

    def test_png_when_asked(self):
        run = self.plot("--run", "ny_planting.txt", "--png", "--output", "ny.svg")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.split(), ["./ny.svg", "./ny.png"])
        with open(os.path.join(self.work, "ny.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_figure_data(self):
        module = plot_module()
        runs, _ = module.load_runs(os.path.join(self.work, "stages.csv"),
                                   os.path.join(self.work, "daily.csv"))
        shapes = {label: point for _, label, point in module.STAGES}
        self.assertEqual(len(set(shapes.values())), len(shapes), "a shape of its own per stage")
        for run in runs:
            row = self.stages[run.name]
            with self.subTest(run=run.name), tempfile.TemporaryDirectory() as folder:
                # one run: its dates on the axis are its own
                module.write_figure_data(folder, [run], "x.svg", False, "t", True)
                marks = data_blocks(os.path.join(folder, "marks.dat"))[0]
                hypocotyl = data_blocks(os.path.join(folder, "hypocotyl.dat"))[0]
                temperature = data_blocks(os.path.join(folder, "temperature.dat"))[0]
                shown = {m[3].strip('"'): (m[0], int(m[2])) for m in marks}
                for stage, label, point in module.STAGES:
                    if row[stage + "_date"]:
                        self.assertEqual(shown[label], (row[stage + "_date"], point), label)
                    else:
                        self.assertNotIn(label, shown)
                # the hypocotyl from planting to emergence, not a day more
                if row["planting_date"]:
                    self.assertEqual(hypocotyl[0][0], row["planting_date"])
                    self.assertEqual(hypocotyl[-1][0], row["emergence_date"])
                else:
                    self.assertEqual(hypocotyl[0][1], "NaN")
                self.assertEqual(len(temperature), 365)
        # a stage dated on the last record without being reached has no marker
        run = runs[0]
        run.stages = dict(run.stages, r7_status="not_reached")
        with tempfile.TemporaryDirectory() as folder:
            module.write_figure_data(folder, [run], "x.svg", False, "t", False)
            marks = data_blocks(os.path.join(folder, "marks.dat"))[0]
        self.assertNotIn('"R7"', [m[3] for m in marks])
        self.assertIn('"R5"', [m[3] for m in marks])

    def test_labels_do_not_overlap(self):
        module = plot_module()
        # ten stages on ten days in a row, at nearly the same height
        marks = [(day, 0.1 * day, label) for day, (_, label, _) in enumerate(module.STAGES)]
        placed = module.place_labels(marks, 0.9, 0.7)
        self.assertEqual(len(placed), len(marks))
        boxes = [(x - (len(label) + 1) * 0.45, x + (len(label) + 1) * 0.45, height)
                 for x, _, height, label in placed]
        for i, (a, b, h) in enumerate(boxes):
            self.assertGreater(placed[i][2], placed[i][1], "above its marker")
            for c, d, k in boxes[i + 1:]:
                self.assertFalse(a < d and c < b and abs(h - k) < 0.7, (boxes[i], (c, d, k)))

    def test_wrong_use_and_a_missing_gnuplot(self):
        run = self.plot("--run", "absent.txt")
        self.assertEqual(run.returncode, 2)
        self.assertTrue(run.stderr.endswith(": no run 'absent.txt' in the stages table\n"),
                        run.stderr)
        run = self.plot("--output", "x.svg")
        self.assertEqual(run.returncode, 2)
        self.assertIn("--output names one figure", run.stderr)
        run = subprocess.run([sys.executable, PLOT, "--daily", "absent.csv", "--stages",
                              "stages.csv"], cwd=self.work, capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("cannot read absent.csv", run.stderr)
        # a daily table of before its weather columns has no temperatures
        with open(os.path.join(self.work, "daily.csv"), newline="") as f:
            rows = list(csv.reader(f))
        with open(os.path.join(self.work, "old-daily.csv"), "w", newline="") as f:
            csv.writer(f).writerows([r[:3] + r[7:] for r in rows])
        run = subprocess.run([sys.executable, PLOT, "--daily", "old-daily.csv", "--stages",
                              "stages.csv", "--temperature"], cwd=self.work,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("has no temperatures", run.stderr)
        # the drawing itself fails without gnuplot: 1
        empty = tempfile.mkdtemp()
        try:
            run = self.plot("--run", "1", env=dict(os.environ, PATH=empty))
        finally:
            os.rmdir(empty)
        self.assertEqual(run.returncode, 1)
        self.assertIn("gnuplot is not installed", run.stderr)


if __name__ == "__main__":
    if shutil.which("gnuplot") is None:
        skip_script("gnuplot is not installed (Debian package gnuplot-nox; .ci/tools-deps "
                    "installs it)")
    main()
