#!/usr/bin/env bash
# tools/sweep against one plain run of the same list: the same output files
# (three runs name one output file, in different shards and in one shard),
# the same run summaries, the failing runs named, and a shard that dies
# reported. Two jobs, three shards.
#
#   tests/tools/sweep_test.sh TARVEN
#
# Exit status 77 (skipped) when GNU parallel is not installed.
set -euo pipefail
tarven=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
sweep=$top/tools/sweep
if ! command -v parallel > /dev/null; then
  echo "SKIPPED: GNU parallel is not installed (Debian package 'parallel'); the sweep is not tested"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sweep-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A run input of examples/ with another output file (and weather file).
variant() {  # example, output, [weather]
  sed -e "s/^Output: \(.*\) 1 .*/Output: \1 1 $2/" \
      ${3:+-e "s/^Weather file: .*/Weather file: $3/"} "$top/examples/$1"
}

# The working directory: 10 runs, three shards of 4, 4 and 2.
make_directory() {
  local dir=$1
  mkdir -p "$dir"
  cp "$top/examples/"*.txt "$dir/"
  variant ny_planting.txt same.out > "$dir/first_same.txt"      # shard 1
  variant seattle_s3.txt same.out > "$dir/second_same.txt"      # shard 2
  variant ny_emergence.txt same.out > "$dir/third_same.txt"     # shard 2, after second_same: wins
  variant ny_planting.txt nowx.out NOWHERE_2015.txt > "$dir/no_weather.txt"
  printf '%s\n' ny_planting.txt first_same.txt no_weather.txt seattle_s3.txt \
    second_same.txt ny_emergence.txt third_same.txt missing.txt \
    ny_planting.txt seattle_s3.txt > "$dir/run.txt"
}

date_line='s/^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$/DATE/'

# The run summaries of a console: start-up text, prompts and empty lines dropped.
summaries() {
  sed -E "$date_line" "$@" | grep -v -e '^$' -e '^\*\{52\}$' -e 'TARVEN V' -e 'TARVEN VERSION' \
    -e 'Dept. of Kellivar' -e 'University of Orvanne' -e "readme.txt" -e 'instructions to use' \
    -e "^Enter '1' to start"
}

# --- one plain run and one sweep of the same list
make_directory "$scratch/plain"
(cd "$scratch/plain" && printf '1\n0\n' | "$tarven" > console.txt 2>&1)
make_directory "$scratch/swept"
set +e
"$sweep" -j 2 --shards 3 --tarven "$tarven" "$scratch/swept" > "$scratch/sweep.txt" 2>&1
status=$?
set -e

[ $status -eq 1 ] || fail "sweep with failing runs exits with $status, not 1"
outputs=$(cd "$scratch/plain" && ls ./*.out | sort)
[ "$outputs" = "$(cd "$scratch/swept" && ls ./*.out | sort)" ] || fail "not the same output files"
for out in $outputs; do
  cmp -s <(sed -E "$date_line" "$scratch/plain/$out") <(sed -E "$date_line" "$scratch/swept/$out") ||
    fail "$out differs from the plain run"
done
grep -q 'CV-MG43' "$scratch/swept/same.out" || fail "same.out is not the file of the last run naming it"
[ "$(ls "$scratch/swept/sweep-logs")" = "$(printf 'shard-001.log\nshard-002.log\nshard-003.log')" ] ||
  fail "the shard consoles are not in sweep-logs"
cmp -s <(summaries "$scratch/plain/console.txt") <(summaries "$scratch/swept/sweep-logs/"*.log) ||
  fail "the run summaries differ from the plain run"
expected_failures="run 3 (no_weather.txt): File *** could not open! (x8)
run 8 (missing.txt): Input file could not open!, File *** could not open! (x7)"
[ "$(grep '^run ' "$scratch/sweep.txt")" = "$expected_failures" ] ||
  fail "failing runs not reported as expected:$(printf '\n')$(cat "$scratch/sweep.txt")"

# --- a list without failures
mkdir -p "$scratch/good"
cp "$top/examples/"* "$scratch/good/"
rm -f "$scratch/good/"*.out
"$sweep" -j 2 --shards 2 --tarven "$tarven" "$scratch/good" > "$scratch/good.txt" 2>&1 ||
  fail "sweep without failures exits with $?: $(cat "$scratch/good.txt")"

# --- a shard whose tarven dies
cat > "$scratch/dying-tarven" <<EOF
#!/usr/bin/env bash
if grep -q seattle_s3.txt run.txt; then kill -KILL \$\$; fi
exec "$tarven"
EOF
chmod +x "$scratch/dying-tarven"
rm -f "$scratch/good/"*.out
rm -rf "$scratch/good/sweep-logs"
set +e
"$sweep" -j 2 --shards 3 --tarven "$scratch/dying-tarven" "$scratch/good" > "$scratch/dying.txt" 2>&1
status=$?
set -e
[ $status -eq 1 ] || fail "sweep with a dead shard exits with $status, not 1"
grep -q '^shard-003 did not finish' "$scratch/dying.txt" ||
  fail "the dead shard is not reported: $(cat "$scratch/dying.txt")"

# --- a run that writes a file other runs read cannot be split
mkdir -p "$scratch/clash"
cp "$top/examples/"*.txt "$scratch/clash/"
variant ny_planting.txt NEWYORK_2015.txt > "$scratch/clash/overwrite.txt"
echo "overwrite.txt ny_emergence.txt" > "$scratch/clash/run.txt"
set +e
"$sweep" -j 2 --tarven "$tarven" "$scratch/clash" > "$scratch/clash.txt" 2>&1
status=$?
set -e
[ $status -eq 2 ] && grep -q 'writes NEWYORK_2015.txt' "$scratch/clash.txt" ||
  fail "a run overwriting a weather file is not refused: $status $(cat "$scratch/clash.txt")"
cmp -s "$top/examples/NEWYORK_2015.txt" "$scratch/clash/NEWYORK_2015.txt" || fail "the weather file was written"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "sweep test passed"
