# shellcheck shell=bash
# How the shell tests skip what this machine cannot test. On a user's machine
# a skip says "SKIPPED: reason" (the word the summary after ctest counts) and
# a whole test ends with exit status 77, CTest's SKIP_RETURN_CODE. With the
# environment variable TARVEN_NO_SKIP set, as continuous integration sets it,
# where everything must be testable, a skip is a failure (exit status 1).
#
#   . tests/support/skip.sh
#   skip_test REASON...   ends the whole test as skipped
#   skip_step REASON...   says that one step is left out; the test goes on

skip_status() {
  if [ -n "${TARVEN_NO_SKIP:-}" ]; then echo 1; else echo 77; fi
}

skip_say() {
  if [ -n "${TARVEN_NO_SKIP:-}" ]; then
    echo "FAIL: not tested, and TARVEN_NO_SKIP is set: $*"
  else
    echo "SKIPPED: $*"
  fi
}

skip_test() {
  skip_say "$@"
  exit "$(skip_status)"
}

skip_step() {
  skip_say "$@"
  [ -z "${TARVEN_NO_SKIP:-}" ] || exit 1
}
