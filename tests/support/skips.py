"""How the Python test scripts skip what this machine cannot test (the shell
tests' skip.sh, for unittest). On a user's machine every skipped case says
"SKIPPED: case: reason", the word the summary after ctest counts, and a whole
script skipped ends with exit status 77 (CTest's SKIP_RETURN_CODE). With the
environment variable TARVEN_NO_SKIP set, as continuous integration sets it,
a skip is a failure.

    from skips import main, skip_script
    main()                  # instead of unittest.main()
    skip_script(reason)     # ends the whole script as skipped
"""

import os
import sys
import unittest

NO_SKIP = bool(os.environ.get("TARVEN_NO_SKIP"))


def say(what, reason):
    if NO_SKIP:
        print(f"FAIL: not tested, and TARVEN_NO_SKIP is set: {what}: {reason}")
    else:
        print(f"SKIPPED: {what}: {reason}")


def skip_script(reason):
    say(os.path.basename(sys.argv[0]), reason)
    sys.exit(1 if NO_SKIP else 77)


def main():
    """unittest.main on this script's cases, then each skipped case said."""
    program = unittest.main(argv=sys.argv[:1], exit=False)
    result = program.result
    sys.stdout.flush()
    for case, reason in result.skipped:
        say(case.id(), reason)
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(1 if NO_SKIP and result.skipped else 0)
