#!/usr/bin/env python3
"""The samples of README.md and of the manuals in docs/ come from the current
code. Each

    <!-- output of: COMMAND -->
    ```
    SAMPLE
    ```

is checked by running COMMAND with bash from the top of a scratch copy of
the repository's examples/ (build/ the build folder, tools/ and data/ those
of the checkout, docs/ an empty folder): the lines of SAMPLE must be lines
of what it prints, in order and one after the other, where a line "..."
stands for any number of lines. Line ends (CR LF or LF) and the date lines
of the reports, which tell the time, are not compared. Each

    <!-- figure: COMMAND -->

must run with exit status 0 and make the figure the next line shows
(![...](docs/NAME) in README.md, ![...](NAME) in a file of docs/), here in
the scratch docs/.

usage: readme_test.py BUILD_FOLDER SOURCE_FOLDER MARKDOWN...
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from skips import main  # noqa: E402

BUILD, SOURCE, MARKDOWN = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3:]
DATE_LINE = re.compile(r"^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|"
                       r"Oct|Nov|Dec) [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$")
SAMPLE = re.compile(r"<!-- output of: (.*?) -->\n```[a-z]*\n(.*?)```\n", re.S)
FIGURE = re.compile(r"<!-- figure: (.*?) -->\n!\[[^\]]*\]\(([^)]+)\)")


def lines(text):
    return ["(date line)" if DATE_LINE.match(line) else line
            for line in text.replace("\r\n", "\n").split("\n")]


def shown_in(sample, output):
    """Whether the sample's lines stand in the output, "..." for any lines."""
    pieces, piece = [], []
    for line in lines(sample.rstrip("\n")):
        if line == "...":
            pieces.append(piece)
            piece = []
        else:
            piece.append(line)
    pieces.append(piece)
    have = lines(output)
    at = 0
    for piece in pieces:
        if not piece:
            continue
        found = next((i for i in range(at, len(have) - len(piece) + 1)
                      if have[i:i + len(piece)] == piece), None)
        if found is None:
            return False
        at = found + len(piece)
    return True


class Readme(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        """The samples and figures of every file; a figure's path as seen from
        the top of the checkout."""
        cls.samples, cls.figures = [], []
        for name in MARKDOWN:
            with open(name, encoding="utf-8") as f:
                text = f.read()
            folder = os.path.relpath(os.path.dirname(os.path.abspath(name)), SOURCE)
            cls.samples += SAMPLE.findall(text)
            cls.figures += [(command, os.path.normpath(os.path.join(folder, path)))
                            for command, path in FIGURE.findall(text)]

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tarven-readme-")
        examples = os.path.join(self.scratch, "examples")
        os.mkdir(examples)
        for entry in os.listdir(os.path.join(SOURCE, "examples")):
            if entry.endswith(".txt"):
                shutil.copy(os.path.join(SOURCE, "examples", entry), examples)
        os.mkdir(os.path.join(self.scratch, "docs"))
        os.symlink(os.path.abspath(BUILD), os.path.join(self.scratch, "build"))
        for folder in ("tools", "data"):
            os.symlink(os.path.join(SOURCE, folder), os.path.join(self.scratch, folder))

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_command(self, command):
        return subprocess.run(["bash", "-c", command], cwd=self.scratch, capture_output=True,
                              text=True, timeout=300)

    def test_every_output_sample_is_what_its_command_prints(self):
        self.assertGreater(len(self.samples), 0, "no <!-- output of: --> comment")
        for command, sample in self.samples:
            with self.subTest(command=command):
                run = self.run_command(command)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(shown_in(sample, run.stdout),
                                f"the manual shows\n{sample}\nbut the command prints\n"
                                f"{run.stdout}")

    def test_every_figure_is_made_by_its_command(self):
        self.assertGreater(len(self.figures), 0, "no <!-- figure: --> comment")
        for command, path in self.figures:
            with self.subTest(figure=path):
                if shutil.which("gnuplot") is None:
                    self.skipTest("gnuplot is not installed")
                run = self.run_command(command)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(os.path.isfile(os.path.join(self.scratch, path)), path)

    def test_the_sample_check_sees_a_changed_line(self):
        output = "a\nb\nWed Oct  7 14:03:09 2009\nc\nd\n"
        self.assertTrue(shown_in("b\nSat Dec 12 18:58:50 2026\nc\n", output))
        self.assertTrue(shown_in("a\n...\nd\n", output))
        self.assertFalse(shown_in("b\nd\n", output))
        self.assertFalse(shown_in("a\n...\nb\nx\n", output))


if __name__ == "__main__":
    main()
