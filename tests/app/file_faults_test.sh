#!/usr/bin/env bash
# The built programs against faults of the files and streams they write, each
# made for real: for each, the messages, the exit status, the inputs intact,
# and no file that looks complete but is not.
#   standard-output-full     standard output on /dev/full, for the three programs
#   standard-streams-closed  descriptors 0, 1 or 2 closed at the start
#   file-size-limit          ulimit -f below the size of an output file
#   full-disk                a small tmpfs filled to the brim (needs root to mount it)
#   read-only-folder         output files in a folder that cannot be written
#   concurrent-batches       two tarven-batch writing the same output names at once
#   killed-batch             tarven-batch --stages --daily killed with SIGKILL
# A case that cannot be made here (no root for a mount, no flock) is skipped
# with exit status 77, never passed (a failure with TARVEN_NO_SKIP set).
# Usage: file_faults_test.sh CASE TARVEN TARVEN_BATCH TARVEN_CHECK EXAMPLES [TOOL...]
# (each TOOL, a program of its own such as tarven-design, is asked for --help
# with standard output on /dev/full)
set -euo pipefail
check=$1
tarven=$(realpath "$2")
batch=$(realpath "$3")
checker=$(realpath "$4")
examples=$(realpath "$5")
shift 5
tools=("$@")
work=$(mktemp -d)
mounted=()
started=()  # processes this test started in the background
cleanup() {
  local point pid
  for pid in "${started[@]}"; do kill -9 "$pid" 2> /dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2> /dev/null || true; done
  for point in "${mounted[@]}"; do umount "$point" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/../support/skip.sh"
skip() { skip_test "$@"; }

# The example runs in a fresh working directory `dir`; each run's output file
# is put in `outdir` (a folder under dir, or . for dir itself).
prepare() {
  local dir=$1 outdir=${2:-.} input name
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$examples"/* "$dir/"
  rm -f "$dir"/*.out
  for input in ny_planting ny_emergence seattle_s3; do
    name="$outdir/$input.out"
    sed -i "s|^\(Output: Output_switch Output_file 1\) .*|\1 $name|" "$dir/$input.txt"
    grep -q "Output_file 1 $name\$" "$dir/$input.txt" || fail "cannot name the output of $input"
  done
}

# Checksums of the inputs of a working directory, to see that they are intact.
inputs_sum() {
  (cd "$1" && cat run.txt ny_planting.txt ny_emergence.txt seattle_s3.txt NEWYORK_2015.txt \
    SEATTLE_2014.txt | sha256sum)
}

# Mounts a tmpfs of `size` on `point` (root only; skips otherwise).
mount_tmpfs() {
  local point=$1 size=$2
  [ "$(id -u)" = 0 ] || skip "mounting a tmpfs needs root"
  mkdir -p "$point"
  mount -t tmpfs -o "size=$size" tmpfs "$point" 2> /dev/null || skip "cannot mount a tmpfs here"
  mounted+=("$point")
}

# The count of the lines `text` of file `file`.
count() { grep -c -- "$2" "$1" || true; }

case $check in
  standard-output-full)
    # program | exit status | arguments: each ends with a non-zero status and says why
    while IFS='|' read -r program status arguments; do
      prepare "$work/$program"
      sum=$(inputs_sum "$work/$program")
      path=$tarven
      [ "$program" = tarven-batch ] && path=$batch
      [ "$program" = tarven-check ] && path=$checker
      read -r -a words <<< "$arguments"
      set +e
      (cd "$work/$program" && printf '1\n0\n' | "$path" "${words[@]}" > /dev/full 2> err.txt)
      got=$?
      set -e
      [ "$got" = "$status" ] || fail "$program: exit status $got, not $status"
      expected="$program: cannot write standard output: No space left on device"
      [ "$(tail -n 1 "$work/$program/err.txt")" = "$expected" ] ||
        fail "$program: standard error: $(cat "$work/$program/err.txt")"
      [ "$(inputs_sum "$work/$program")" = "$sum" ] || fail "$program: an input changed"
      echo "$program: exit status $got and '$expected'"
    done << 'EOF'
tarven|1|
tarven-batch|2|--stages stages.csv
tarven-check|2|
EOF
    # the help of every program is its output too
    for path in "$tarven" "${tools[@]}"; do
      program=$(basename "$path")
      set +e
      "$path" --help > /dev/full 2> "$work/help-err.txt"
      got=$?
      set -e
      [ "$got" != 0 ] || fail "$program --help: exit status 0 with its text lost"
      [ "$(cat "$work/help-err.txt")" = "$program: cannot write standard output: No space left on device" ] ||
        fail "$program --help: standard error: $(cat "$work/help-err.txt")"
      echo "$program --help: exit status $got and the message"
    done
    # tarven ends at the start prompt it could not show: no run, no output file
    ! ls "$work/tarven"/*.out > /dev/null 2>&1 || fail "tarven did runs after its prompt was lost"
    # tarven-batch does its runs: every output file and row is there
    [ "$(count "$work/tarven-batch/stages.csv" $'\r$')" = 4 ] || fail "tarven-batch: rows missing"
    for out in ny_planting ny_emergence seattle_s3; do
      [ -s "$work/tarven-batch/$out.out" ] || fail "tarven-batch: $out.out not written"
    done
    ;;

  standard-streams-closed)
    # a closed standard output or error is no place for a table or an output file
    prepare "$work/a"
    (cd "$work/a" && "$batch" --stages stages.csv >&-) || fail "tarven-batch >&-: exit status $?"
    [ "$(wc -l < "$work/a/stages.csv")" = 4 ] || fail "tarven-batch >&-: $(head -c 300 "$work/a/stages.csv")"
    [ "$(count "$work/a/stages.csv" 'Input File')" = 0 ] || fail "console summaries in the table"
    prepare "$work/b"
    printf 'absent.txt\nny_planting.txt\n' > "$work/b/run.txt"
    set +e
    (cd "$work/b" && "$batch" --quiet --stages stages.csv 2>&-)
    got=$?
    set -e
    [ "$got" = 1 ] || fail "tarven-batch 2>&-: exit status $got, not 1"
    head -n 1 "$work/b/stages.csv" | grep -q '^position,input_file,' ||
      fail "tarven-batch 2>&-: the table's header is overwritten: $(head -c 100 "$work/b/stages.csv")"
    [ "$(wc -l < "$work/b/stages.csv")" = 3 ] || fail "tarven-batch 2>&-: rows missing"
    prepare "$work/c"
    (cd "$work/c" && printf '1\n0\n' | "$tarven" >&-) || fail "tarven >&-: exit status $?"
    for out in ny_planting ny_emergence seattle_s3; do
      [ "$(sed 6d "$work/c/$out.out")" = "$(sed 6d "$examples/../tests/fixtures/examples-expected/$out.out")" ] ||
        fail "tarven >&-: $out.out differs from its known output"
    done
    (cd "$work/c" && "$tarven" <&- > out.txt) || fail "tarven <&-: exit status $?"
    grep -q "^Enter '1' to start or '0' to quit\$" "$work/c/out.txt" || fail "tarven <&-: no prompt"
    echo "closed standard streams: tables, output files and messages each where they belong"
    ;;

  file-size-limit)
    # ulimit -f 1 allows 1,024 bytes: every output file (about 2 KB) is cut by the limit
    for program in tarven tarven-batch; do
      prepare "$work/$program"
      sum=$(inputs_sum "$work/$program")
      set +e
      if [ "$program" = tarven ]; then
        (cd "$work/tarven" && ulimit -f 1 && printf '1\n0\n' | "$tarven" > /dev/null 2> err.txt)
      else
        (cd "$work/tarven-batch" && ulimit -f 1 && "$batch" --quiet 2> err.txt)
      fi
      got=$?
      set -e
      expected_status=0
      [ "$program" = tarven-batch ] && expected_status=1
      [ "$got" = "$expected_status" ] || fail "$program: exit status $got, not $expected_status"
      expected=""
      for out in ny_planting ny_emergence seattle_s3; do
        expected+="Output File could not open!"$'\n'"$program: cannot write ./$out.out: File too large"$'\n'
        if [ ! -f "$work/$program/$out.out" ] || [ -s "$work/$program/$out.out" ]; then
          fail "$program: $out.out is not left empty"
        fi
      done
      [ "$(cat "$work/$program/err.txt")"$'\n' = "$expected" ] ||
        fail "$program: standard error: $(cat "$work/$program/err.txt")"
      [ "$(inputs_sum "$work/$program")" = "$sum" ] || fail "$program: an input changed"
      echo "$program: exit status $got; every output file reported and left empty"
    done
    ;;

  full-disk)
    prepare "$work/w" full
    mount_tmpfs "$work/w/full" 64k
    cat /dev/zero > "$work/w/full/filler" 2> /dev/null || true  # to the brim
    sum=$(inputs_sum "$work/w")
    set +e
    (cd "$work/w" && printf '1\n0\n' | "$tarven" > out.txt 2> err.txt)
    got=$?
    set -e
    [ "$got" = 0 ] || fail "tarven: exit status $got, not 0"
    expected=""
    for out in ny_planting ny_emergence seattle_s3; do
      expected+="Output File could not open!"$'\n'"tarven: cannot write full/$out.out: No space left on device"$'\n'
      [ ! -s "$work/w/full/$out.out" ] || fail "tarven: full/$out.out is not empty"
    done
    [ "$(cat "$work/w/err.txt")"$'\n' = "$expected" ] || fail "tarven: standard error: $(cat "$work/w/err.txt")"
    [ "$(count "$work/w/out.txt" '^Input File')" = 3 ] || fail "tarven: runs missing"
    set +e
    (cd "$work/w" && "$batch" --quiet --stages stages.csv 2> batch-err.txt)
    got=$?
    set -e
    [ "$got" = 1 ] || fail "tarven-batch: exit status $got, not 1"
    [ "$(count "$work/w/stages.csv" 'No space left on device')" = 3 ] ||
      fail "tarven-batch: the failures column does not list the three lost writes"
    [ "$(inputs_sum "$work/w")" = "$sum" ] || fail "an input changed"
    echo "full disk: three lost writes reported, files empty, tarven 0, tarven-batch 1"
    ;;

  read-only-folder)
    prepare "$work/w" ro
    mkdir -p "$work/w/ro"
    if [ "$(id -u)" = 0 ]; then
      mount_tmpfs "$work/w/ro" 1m
      echo "the report of the run before" > "$work/w/ro/ny_planting.out"
      mount -o remount,ro "$work/w/ro" || skip "cannot make the tmpfs read-only"
    else
      echo "the report of the run before" > "$work/w/ro/ny_planting.out"
      chmod a-w "$work/w/ro" "$work/w/ro/ny_planting.out"
    fi
    set +e
    (cd "$work/w" && printf '1\n0\n' | "$tarven" > /dev/null 2> err.txt)
    got=$?
    set -e
    [ "$got" = 0 ] || fail "tarven: exit status $got"
    [ "$(cat "$work/w/err.txt")" = "Output File could not open!Output File could not open!Output File could not open!" ] ||
      fail "tarven: standard error: $(cat "$work/w/err.txt")"
    [ "$(cat "$work/w/ro/ny_planting.out")" = "the report of the run before" ] || fail "an old output changed"
    set +e
    (cd "$work/w" && "$batch" --quiet --stages stages.csv 2> /dev/null)
    got=$?
    set -e
    [ "$got" = 1 ] || fail "tarven-batch: exit status $got, not 1"
    [ "$(count "$work/w/stages.csv" ',Output File could not open!'$'\r$')" = 3 ] || fail "tarven-batch: failures column"
    echo "read-only folder: the documented message for each output file, the old one intact"
    ;;

  concurrent-batches)
    command -v flock > /dev/null || skip "flock (util-linux) is not installed"
    prepare "$work/w"
    cd "$work/w"
    sed -i "s|^\(Output: Output_switch Output_file 1\) .*|\1 same.out|" ny_planting.txt seattle_s3.txt
    # the two reports, each written alone (the date line aside)
    for input in ny_planting seattle_s3; do
      echo "$input.txt" > run.txt
      printf '1\n0\n' | "$tarven" > /dev/null
      sed 6d same.out > "$input.expected"
    done
    for ((i = 0; i < 2000; ++i)); do echo ny_planting.txt; done > a-list.txt
    for ((i = 0; i < 2000; ++i)); do echo seattle_s3.txt; done > b-list.txt
    "$batch" --quiet --list a-list.txt 2> a-err.txt & first=$!
    "$batch" --quiet --list b-list.txt 2> b-err.txt & second=$!
    started+=("$first" "$second")
    # a reader that takes the shared lock sees one whole report, or the other
    looks=0
    while kill -0 "$first" 2> /dev/null || kill -0 "$second" 2> /dev/null; do
      flock -s same.out sed 6d same.out > look.txt
      cmp -s look.txt ny_planting.expected || cmp -s look.txt seattle_s3.expected ||
        fail "a mixed or cut report: $(head -c 300 look.txt)"
      looks=$((looks + 1))
    done
    wait "$first" || fail "the first batch: exit status $?"
    wait "$second" || fail "the second batch: exit status $?"
    sed 6d same.out > look.txt
    cmp -s look.txt ny_planting.expected || cmp -s look.txt seattle_s3.expected ||
      fail "the last report is mixed or cut"
    [ "$looks" -gt 0 ] || fail "no look while the batches ran"
    echo "two batches: $looks looks under a shared lock, each one whole report"
    ;;

  killed-batch)
    prepare "$work/w"
    cd "$work/w"
    for ((i = 0; i < 3000; ++i)); do echo ny_planting.txt; echo seattle_s3.txt; done > run.txt
    # killed at a few moments after its first rows are written
    for wait_for in 0 0.05 0.1 0.2 0.4; do
      rm -f stages.csv daily.csv
      "$batch" --quiet --stages stages.csv --daily daily.csv & pid=$!
      started+=("$pid")
      until [ -f stages.csv ] && [ "$(wc -l < stages.csv)" -ge 2 ]; do sleep 0.01; done
      sleep "$wait_for"
      kill -9 "$pid"
      wait "$pid" 2> /dev/null || true
      rows=$(($(wc -l < stages.csv) - 1))
      if [ "$rows" -le 0 ] || [ "$rows" -ge 6000 ]; then
        fail "killed after $rows runs: not in the middle"
      fi
      # whole rows only: every line ends with CR LF, has every field, and the
      # positions count up from 1
      [ "$(tail -c 2 stages.csv | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the last row of stages.csv is cut"
      [ "$(tail -c 2 daily.csv | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the last row of daily.csv is cut"
      fields=$(head -n 1 stages.csv | awk -F, '{print NF}')
      awk -F, -v fields="$fields" 'NR > 1 && (NF != fields || $1 != NR - 1) { bad = 1 } END { exit bad }' stages.csv ||
        fail "stages.csv has a cut or missing row"
      daily_fields=$(head -n 1 daily.csv | awk -F, '{print NF}')
      awk -F, -v fields="$daily_fields" 'NF != fields || (NR > 1 && ($1 < 1 || $3 < 1 || $3 > 365)) { bad = 1 } END { exit bad }' daily.csv ||
        fail "daily.csv has a cut row"
      echo "killed after ${wait_for}s: $rows whole rows of stages, $(($(wc -l < daily.csv) - 1)) of daily"
    done
    ;;

  *) echo "unknown case: $check"; exit 2 ;;
esac
