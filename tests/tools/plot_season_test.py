#!/usr/bin/env python3
"""tools/plot-season on the tables of tarven-batch for examples/: a
well-formed SVG per run with one V-stage curve, an overlay with one curve per
run, the stages as labels, and a PNG when asked. Skipped (exit status 77)
when gnuplot is not installed.

usage: plot_season_test.py TARVEN_BATCH EXAMPLES_FOLDER PLOT_SEASON
"""

import os
import re
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_on_examples import batch_on_examples  # noqa: E402

BATCH, EXAMPLES, PLOT = sys.argv[1], sys.argv[2], sys.argv[3]
SVG = "{http://www.w3.org/2000/svg}"
RUNS = ["ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"]


def curves(svg_path):
    """The V-stage curves of a figure: solid paths of many segments in the
    plots of the upper panel (gnuplot_plot_Na; the lower panel is ..._Nb)."""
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


class PlotSeason(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work, run = batch_on_examples(BATCH, EXAMPLES, "--quiet", "--stages", "stages.csv",
                                          "--daily", "daily.csv")
        assert run.returncode == 0, run.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def plot(self, *arguments):
        return subprocess.run([sys.executable, PLOT, "--daily", "daily.csv", "--stages",
                               "stages.csv", *arguments], cwd=self.work,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def test_one_figure_per_run_with_its_curve_and_stage_labels(self):
        run = self.plot("--outdir", "figures")
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in RUNS:
            svg = os.path.join(self.work, "figures", name.replace(".txt", ".svg"))
            self.assertEqual(len(curves(svg)), 1, svg)
            shown = texts(svg)
            self.assertTrue(any(t and t.startswith(name) for t in shown), shown)
            for stage in ("Emergence", "Unifoliate", "R1", "R5", "R7"):
                self.assertIn(stage, shown, svg)

    def test_overlay_has_one_curve_per_run(self):
        run = self.plot("--overlay", "--output", "all.svg")
        self.assertEqual(run.returncode, 0, run.stderr)
        svg = os.path.join(self.work, "all.svg")
        self.assertEqual(len(curves(svg)), 3)
        key = [t for t in texts(svg) if t and t.endswith(")")]
        for name in RUNS:
            self.assertTrue(any(k.startswith(name + " (") for k in key), key)
        two = self.plot("--overlay", "--run", "1", "--run", "seattle_s3.txt", "--output", "two.svg")
        self.assertEqual(two.returncode, 0, two.stderr)
        self.assertEqual(len(curves(os.path.join(self.work, "two.svg"))), 2)

    def test_png_when_asked(self):
        run = self.plot("--run", "ny_planting.txt", "--png", "--output", "ny.svg")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.split(), ["./ny.svg", "./ny.png"])
        with open(os.path.join(self.work, "ny.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_mistakes_are_reported(self):
        run = self.plot("--run", "absent.txt")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, "plot-season: no run 'absent.txt' in the stages table\n")
        run = self.plot("--output", "x.svg")
        self.assertEqual(run.returncode, 1)
        self.assertIn("--output names one figure", run.stderr)


if __name__ == "__main__":
    if shutil.which("gnuplot") is None:
        print("SKIPPED: gnuplot is not installed (Debian package gnuplot-nox; .ci/tools-deps "
              "installs it)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
