"""Shared by the Python tests of the tools: a scratch copy of examples/ in
which tarven-batch has written its tables."""

import os
import shutil
import subprocess
import tempfile


def batch_on_examples(batch, examples, *arguments):
    """Copies the input files of `examples` into a new scratch folder, runs
    tarven-batch there with `arguments`, and returns the folder and the run."""
    work = tempfile.mkdtemp(prefix="tarven-tools-test-")
    for entry in os.listdir(examples):
        path = os.path.join(examples, entry)
        if os.path.isfile(path) and not entry.endswith(".out"):
            shutil.copy(path, work)
    run = subprocess.run([batch, *arguments], cwd=work, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    return work, run
