#!/usr/bin/env bash
# The built program over a long run list on disk (the runs of examples/):
#   open-files   10,000 runs complete with at most 32 open files, so every
#                file is closed at the end of its pass or report;
#   peak-memory  the peak resident memory of 10,000 runs is within a few
#                percent of that of 10 runs (needs /usr/bin/time; skipped,
#                with exit status 77, where it is missing; a failure with
#                TARVEN_NO_SKIP set).
# Usage: run_list_resources_test.sh open-files|peak-memory PROGRAM EXAMPLES
set -euo pipefail
check=$1
program=$(realpath "$2")
examples=$(realpath "$3")
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/../support/skip.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A working directory with the example runs under one-letter names and a run
# list that names them `count` times in all.
prepare() {
  local dir=$work/$1 count=$2 names=() inputs letters=({a..z}) input name
  mkdir -p "$dir"
  read -r -d '' -a inputs < "$examples/run.txt" || true
  for input in "${inputs[@]}"; do
    name=${letters[${#names[@]}]}
    cp "$examples/$input" "$dir/$name"
    names+=("$name")
  done
  cp "$examples"/*_20[0-9][0-9].txt "$dir/"
  : > "$dir/run.txt"
  for ((k = 0; k < count; ++k)); do printf '%s\n' "${names[k % ${#names[@]}]}"; done > "$dir/run.txt"
}

# Runs the program in `dir` (answers: start, quit) and checks that all
# `count` runs completed without a message.
run_and_check() {
  local dir=$work/$1 count=$2
  shift 2
  (cd "$dir" && printf '1\n0\n' | "$@" "$program" > stdout.txt 2> stderr.txt) || {
    echo "FAIL: exit status $? with $count runs"; head -c 2000 "$dir/stderr.txt"; echo; exit 1; }
  local summaries
  summaries=$(grep -c '^Input File     : ' "$dir/stdout.txt" || true)
  if [ "$summaries" != "$count" ] || [ -s "$dir/stderr.txt" ]; then
    echo "FAIL: $summaries of $count console summaries; standard error:"
    head -c 2000 "$dir/stderr.txt"; echo
    exit 1
  fi
  if ! tail -n 2 "$dir/stdout.txt" | grep -q "^Enter '1' to start again or '0' to quit$"; then
    echo "FAIL: the dialogue did not complete"; exit 1
  fi
}

case $check in
  open-files)
    prepare long 10000
    # standard input, output and error take three of the 32
    (ulimit -n 32 && run_and_check long 10000)
    echo "10000 runs completed with at most 32 open files"
    ;;
  peak-memory)
    if [ ! -x /usr/bin/time ] || ! /usr/bin/time -v true > /dev/null 2>&1; then
      skip_test "/usr/bin/time -v is not available to measure peak memory (Debian package time)"
    fi
    # Freed memory that AddressSanitizer holds back to catch late uses
    # would grow with the runs; in a sanitizer build, measure without it.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
    for runs in 10 10000; do
      prepare "runs$runs" "$runs"
      run_and_check "runs$runs" "$runs" /usr/bin/time -v -o "$work/runs$runs.time"
    done
    peak() { sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/runs$1.time"; }
    short=$(peak 10)
    long=$(peak 10000)
    # a fixed margin of 512 kB for the allocator's own growth: memory that
    # grew with the runs would show at 10,000 runs from 52 bytes a run on
    allowed=$((short + 512))
    echo "peak memory: 10 runs $short kB, 10000 runs $long kB (allowed up to $allowed kB)"
    if [ -z "$short" ] || [ -z "$long" ]; then echo "FAIL: no peak memory measured"; exit 1; fi
    [ "$long" -le "$allowed" ] || { echo "FAIL: peak memory grows with the number of runs"; exit 1; }
    ;;
  *) echo "unknown check: $check"; exit 2 ;;
esac
