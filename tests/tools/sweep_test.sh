#!/usr/bin/env bash
# tools/sweep against one plain run of the same list: the same output files
# (runs that name one output file, in different shards and in one shard), the
# same run summaries, the failing runs named from the stage tables, a shard
# that dies reported; sweeps stopped by SIGTERM, killed by SIGKILL or whose
# copy-back fails, then resumed or gathered again, give every output of one
# plain run; a second sweep of the same folder and wrong use are refused with
# exit status 2 before anything runs.
#
#   tests/tools/sweep_test.sh TARVEN BIN
#
# TARVEN is the interactive program, BIN the folder of tarven-batch and
# tarven-check. Exit status 77 (skipped) when GNU parallel is not installed
# (1 with TARVEN_NO_SKIP set).
set -euo pipefail
tarven=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
sweep=$top/tools/sweep
# shellcheck source=tests/support/skip.sh
. "$top/tests/support/skip.sh"
if ! command -v parallel > /dev/null; then
  skip_test "GNU parallel is not installed (Debian package 'parallel'); the sweep is not tested"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sweep-test.XXXXXX")
chmod 755 "$scratch"
background=()  # sweeps started in the background, stopped if the test ends early
cleanup() {
  local pid
  touch "$scratch/gate"
  for pid in "${background[@]}"; do kill -TERM "$pid" 2> /dev/null || true; done
  wait
  rm -rf "$scratch"
}
trap cleanup EXIT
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

# A working directory of 12 runs without failures for four shards of 3: the
# first two shards both write shared.out (the last run wins), so they run
# apart and are copied back, one of them into a subfolder; the other two
# write files of their own and run in the folder itself.
make_clean_directory() {
  local dir=$1 i examples=(ny_planting.txt seattle_s3.txt ny_emergence.txt)
  mkdir -p "$dir/sub"
  cp "$top/examples/"*.txt "$dir/"
  : > "$dir/run.txt"
  for ((i = 1; i <= 12; i++)); do
    local out=run$i.out
    [ $i != 3 ] && [ $i != 6 ] || out=shared.out
    [ $i != 5 ] || out=sub/five.out
    variant "${examples[i % 3]}" "${out//\//\\/}" > "$dir/run$i.txt"
    echo "run$i.txt" >> "$dir/run.txt"
  done
}

date_line='s/^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$/DATE/'

# The run summaries of a console: start-up text, prompts and empty lines dropped.
summaries() {
  sed -E "$date_line" "$@" | grep -v -e '^$' -e '^\*\{52\}$' -e 'TARVEN V' -e 'TARVEN VERSION' \
    -e 'Dept. of Kellivar' -e 'University of Orvanne' -e "readme.txt" -e 'instructions to use' \
    -e "^Enter '1' to start"
}

plain_run() { (cd "$1" && printf '1\n0\n' | "$tarven" > console.txt 2>&1); }

# Every output file of the plain run is in the swept folder with the same
# content (date lines aside), and the sweep wrote no other (but EXCEPT, which
# it must not have written).
same_outputs() {  # what plain swept [except]
  local what=$1 plain=$2 swept=$3 except=${4:-none} out outputs
  outputs=$(cd "$plain" && find . -name '*.out' ! -path "./$except" | sort)
  [ -n "$outputs" ] || fail "$what: the plain run wrote no output"
  [ "$outputs" = "$(cd "$swept" && find . -name '*.out' -not -path './sweep-work/*' | sort)" ] ||
    fail "$what: not the same output files: $(cd "$swept" && find . -name '*.out' | sort | tr '\n' ' ')"
  for out in $outputs; do
    cmp -s <(sed -E "$date_line" "$plain/$out") <(sed -E "$date_line" "$swept/$out" 2> /dev/null) ||
      fail "$what: $out differs from the plain run"
  done
}

# Runs the sweep; sets status, its output in $scratch/NAME.out and .err.
sweep_as() {  # name [options] DIR
  local name=$1
  shift
  set +e
  "$sweep" "$@" > "$scratch/$name.out" 2> "$scratch/$name.err"
  status=$?
  set -e
}

# --- one plain run and one sweep of the same list -------------------------
make_directory "$scratch/plain"
plain_run "$scratch/plain"
make_directory "$scratch/swept"
sweep_as swept -j 2 --shards 3 --bin "$bin" "$scratch/swept"
[ $status -eq 1 ] || fail "sweep with failing runs exits with $status, not 1"
same_outputs "sweep" "$scratch/plain" "$scratch/swept"
grep -q 'CV-MG43' "$scratch/swept/same.out" || fail "same.out is not the file of the last run naming it"
[ "$(ls "$scratch/swept/sweep-logs")" = "$(printf 'report.txt\nshard-001.log\nshard-002.log\nshard-003.log')" ] ||
  fail "the shard consoles and the report are not in sweep-logs"
cmp -s <(summaries "$scratch/plain/console.txt") <(summaries "$scratch/swept/sweep-logs/"shard-*.log) ||
  fail "the run summaries differ from the plain run"
expected_failures="run 3 (no_weather.txt): File *** could not open!
run 8 (missing.txt): Input file could not open!; File *** could not open!"
[ "$(grep '^run ' "$scratch/swept.out")" = "$expected_failures" ] ||
  fail "failing runs not reported as expected: $(cat "$scratch/swept.out")"
cmp -s "$scratch/swept.out" "$scratch/swept/sweep-logs/report.txt" || fail "the report is not kept in sweep-logs"
[ ! -e "$scratch/swept/sweep-work" ] || fail "the work folder of a sweep in which every shard finished is left"
[ ! -s "$scratch/swept.err" ] || fail "a sweep whose standard error is no terminal writes to it: $(cat "$scratch/swept.err")"

# --- a list without failures, on a terminal: a progress line ----------------
mkdir -p "$scratch/good"
cp "$top/examples/"* "$scratch/good/"
rm -f "$scratch/good/"*.out
sweep_as good -j 2 --shards 2 --bin "$bin" "$scratch/good"
[ $status -eq 0 ] || fail "sweep without failures exits with $status: $(cat "$scratch/good.out" "$scratch/good.err")"
if command -v script > /dev/null; then
  rm -f "$scratch/good/"*.out
  printf -v command '%q ' "$sweep" -j 2 --shards 2 --bin "$bin" "$scratch/good"
  script -qec "$command" /dev/null > "$scratch/tty.txt" 2>&1 || fail "sweep on a terminal exits with $?"
  grep -q 'sweep: 3 of 3 runs done (2 of 2 shards), [0-9]* runs/s' "$scratch/tty.txt" ||
    fail "no progress line on a terminal: $(cat "$scratch/tty.txt")"
fi

# --- a shard whose tarven-batch dies ------------------------------------------
mkdir -p "$scratch/dying-bin"
ln -s "$bin/tarven-check" "$scratch/dying-bin/tarven-check"
cat > "$scratch/dying-bin/tarven-batch" <<EOF
#!/usr/bin/env bash
if grep -q seattle_s3.txt "\$2"; then kill -KILL \$\$; fi
exec "$bin/tarven-batch" "\$@"
EOF
chmod +x "$scratch/dying-bin/tarven-batch"
rm -rf "$scratch/good/"*.out "$scratch/good/sweep-logs"
sweep_as dying -j 2 --shards 3 --bin "$scratch/dying-bin" "$scratch/good"
[ $status -eq 1 ] || fail "sweep with a dead shard exits with $status, not 1"
grep -q '^shard-003 did not finish (run 3): tarven-batch ended with exit status 137 (signal 9), 0 of 1 runs done$' \
  "$scratch/dying.out" || fail "the dead shard is not reported: $(cat "$scratch/dying.out")"
[ -f "$scratch/good/sweep-work/shard-003.list" ] || fail "the work folder of an unfinished sweep is not kept"
sweep_as dying-resumed --resume --bin "$bin" "$scratch/good"
[ $status -eq 0 ] || fail "resuming the sweep with a dead shard exits with $status: $(cat "$scratch/dying-resumed.out")"
grep -q '^  shard-003: run 3$' "$scratch/dying-resumed.out" ||
  fail "the resumed sweep does not say what it runs again: $(cat "$scratch/dying-resumed.out")"
[ "$(grep -c '^  shard' "$scratch/dying-resumed.out")" = 1 ] || fail "finished shards run again"

# --- a run input named several times in a row stays in one shard -------------
# 40 runs of 10 run inputs, each named four times in a row, in 3 shards: the
# ends near runs 14 and 28 move to 16 and 28, so that no two shards write one
# file and every shard runs in the folder itself. --prepare splits without
# running; --resume runs the shards.
make_repeated_directory() {
  local dir=$1 i
  mkdir -p "$dir"
  cp "$top/examples/"*.txt "$dir/"
  for ((i = 1; i <= 10; i++)); do
    variant seattle_s3.txt "r$i.out" > "$dir/r$i.txt"
    printf 'r%d.txt\n' "$i" "$i" "$i" "$i"
  done > "$dir/run.txt"
}
make_repeated_directory "$scratch/repeated-plain"
plain_run "$scratch/repeated-plain"
make_repeated_directory "$scratch/repeated"
sweep_as prepared --prepare --shards 3 --bin "$bin" "$scratch/repeated"
[ $status -eq 0 ] || fail "--prepare exits with $status: $(cat "$scratch/prepared.err")"
[ "$(cat "$scratch/repeated/sweep-work/shards")" = "shard-001 1 16 in-place
shard-002 17 12 in-place
shard-003 29 12 in-place" ] || fail "the shards of repeated names: $(cat "$scratch/repeated/sweep-work/shards")"
[ -z "$(find "$scratch/repeated" -name '*.out')" ] || fail "--prepare ran something"
sweep_as repeated --resume -j 2 "$scratch/repeated"
[ $status -eq 0 ] || fail "running a prepared sweep exits with $status: $(cat "$scratch/repeated.out")"
same_outputs "a prepared sweep of repeated names" "$scratch/repeated-plain" "$scratch/repeated"

# --- a run that writes a file other runs read cannot be split ----------------
mkdir -p "$scratch/clash"
cp "$top/examples/"*.txt "$scratch/clash/"
variant ny_planting.txt NEWYORK_2015.txt > "$scratch/clash/overwrite.txt"
echo "overwrite.txt ny_emergence.txt" > "$scratch/clash/run.txt"
sweep_as clash -j 2 --bin "$bin" "$scratch/clash"
{ [ $status -eq 2 ] && grep -q 'writes NEWYORK_2015.txt' "$scratch/clash.err"; } ||
  fail "a run overwriting a weather file is not refused: $status $(cat "$scratch/clash.err")"
cmp -s "$top/examples/NEWYORK_2015.txt" "$scratch/clash/NEWYORK_2015.txt" || fail "the weather file was written"

# --- wrong use: one line on standard error, exit status 2, nothing run --------
# Each case: what, the run input's output file ("-": the examples' list), the
# sweep's arguments (DIR stands for the folder), and a part of the message.
mkdir -p "$scratch/elsewhere"
ln -s "$scratch/elsewhere" "$scratch/outside-link"
wrong_use=(
  "unknown option|-|--frobnicate DIR|unknown option --frobnicate"
  "a folder that does not exist|-|$scratch/nowhere|no folder $scratch/nowhere"
  "no run.txt|-|$scratch/elsewhere|no run.txt in $scratch/elsewhere"
  "an option without its value|-|DIR -j|-j needs a value"
  "a number that is none|-|--shards many DIR|--shards takes a whole number"
  "two folders|-|DIR DIR|one working directory only"
  "nothing to resume|-|--resume DIR|no sweep to resume"
  "slurm options without slurm|-|--wait DIR|are for --engine slurm"
  "an output name that climbs out|../x.out|DIR|writes ../x.out, outside the working directory"
  "an output below a climbing name|sub/../../x.out|DIR|outside the working directory"
  "an absolute output elsewhere|$scratch/elsewhere/x.out|DIR|outside the working directory"
  "an output through a link out|outside-link/x.out|DIR|outside the working directory"
  "an output into the work folder|sweep-work/x.out|DIR|inside the sweep's own folders"
)
for case in "${wrong_use[@]}"; do
  IFS='|' read -r what output arguments message <<< "$case"
  dir=$scratch/wrong
  rm -rf "$dir" "$scratch/x.out"
  mkdir -p "$dir/sub"
  cp "$top/examples/"*.txt "$dir/"
  ln -s "$scratch/elsewhere" "$dir/outside-link"
  if [ "$output" != - ]; then
    variant ny_planting.txt "${output//\//\\/}" > "$dir/escape.txt"
    echo "ny_emergence.txt escape.txt" > "$dir/run.txt"
  fi
  read -ra arguments <<< "${arguments//DIR/$dir}"
  sweep_as wrong --bin "$bin" "${arguments[@]}"
  [ $status -eq 2 ] || fail "$what: exit status $status, not 2"
  { [ "$(wc -l < "$scratch/wrong.err")" = 1 ] && grep -q '^sweep: error: ' "$scratch/wrong.err" &&
    grep -qF -- "$message" "$scratch/wrong.err"; } ||
    fail "$what: not the one-line message '$message': $(cat "$scratch/wrong.err")"
  [ ! -s "$scratch/wrong.out" ] || fail "$what: the sweep printed $(cat "$scratch/wrong.out")"
  { [ -z "$(find "$dir" "$scratch/elsewhere" -name '*.out' -o -name 'sweep-*')" ] && [ ! -e "$scratch/x.out" ]; } ||
    fail "$what: something ran: $(find "$dir" "$scratch/elsewhere" -name '*.out' -o -name 'sweep-*')"
done
sweep_as version --version
[ "$(cat "$scratch/version.out")" = "tools/sweep (TARVEN) $(cat "$top/VERSION")" ] ||
  fail "--version says $(cat "$scratch/version.out")"
sweep_as help --help
{ [ $status -eq 0 ] && grep -q -- '--resume' "$scratch/help.out" && grep -q -- '--gather' "$scratch/help.out"; } ||
  fail "--help does not tell the recovery commands"

# --- stopped and killed sweeps, then resumed ---------------------------------
# tarven-batch of every shard but the first waits until $scratch/gate exists,
# so that the sweep can be stopped with one shard done and two running.
mkdir -p "$scratch/gated-bin"
ln -s "$bin/tarven-check" "$scratch/gated-bin/tarven-check"
cat > "$scratch/gated-bin/tarven-batch" <<EOF
#!/usr/bin/env bash
case \$2 in *shard-001.list) ;; *) while [ ! -e "$scratch/gate" ]; do sleep 0.05; done ;; esac
exec "$bin/tarven-batch" "\$@"
EOF
chmod +x "$scratch/gated-bin/tarven-batch"
make_clean_directory "$scratch/clean-plain"
plain_run "$scratch/clean-plain"

# Waits until a file exists (at most 20 s).
await() { local i; for ((i = 0; i < 400; i++)); do [ ! -e "$1" ] || return 0; sleep 0.05; done; return 1; }

# Starts a gated sweep of a clean directory in the background; sets sweep_pid
# once its first shard has finished and two more are running.
start_gated() {  # name
  local dir=$scratch/$1
  rm -f "$scratch/gate"
  make_clean_directory "$dir"
  "$sweep" -j 2 --shards 4 --bin "$scratch/gated-bin" "$dir" > "$scratch/$1.out" 2> "$scratch/$1.err" &
  sweep_pid=$!
  background+=("$sweep_pid")
  { await "$dir/sweep-work/shard-001.exit" && await "$dir/sweep-work/shard-003.log"; } ||
    fail "$1: the gated sweep did not start its shards"
}

# How the sweep is stopped: SIGTERM to it; SIGKILL to it alone (GNU parallel
# goes on with every shard); SIGKILL to it and GNU parallel (a crash: the
# running shards end, the others never start).
for how in term kill-sweep kill-sweep-and-parallel; do
  dir=$scratch/$how
  start_gated "$how"
  runner=$(ps -o pid= --ppid "$sweep_pid" -o args= | awk '/parallel/ { print $1 }')
  [ -n "$runner" ] || { fail "$how: no GNU parallel under the sweep"; runner=$sweep_pid; }
  case $how in
    term) kill -TERM "$sweep_pid" ;;
    kill-sweep) kill -KILL "$sweep_pid" ;;
    kill-sweep-and-parallel) kill -KILL "$sweep_pid" "$runner" ;;
  esac
  set +e; wait "$sweep_pid"; status=$?; set -e
  if [ $how = term ]; then
    [ $status -eq 143 ] || fail "$how: the stopped sweep exits with $status, not 143"
    grep -q '^shard-002 did not finish (runs 4-6): it was stopped before its end, 0 of 3 runs done$' "$scratch/$how.out" ||
      fail "$how: the report does not name the stopped shard: $(cat "$scratch/$how.out")"
    grep -q '^shard-004 did not finish (runs 10-12): it did not start$' "$scratch/$how.out" ||
      fail "$how: the report does not name the shard that never started"
    grep -q "tools/sweep --resume $dir runs the shards" "$scratch/$how.out" || fail "$how: no word of --resume"
    [ "$(cut -d' ' -f4 "$dir/sweep-work/shards" | paste -sd' ')" = "apart apart in-place in-place" ] ||
      fail "$how: the shards writing shared.out do not run apart, or the others not in place"
    cmp -s <(sed -E "$date_line" "$scratch/clean-plain/run1.out") <(sed -E "$date_line" "$dir/run1.out") ||
      fail "$how: the finished shard's output is not back"
    [ ! -e "$dir/run4.out" ] || fail "$how: an output of a stopped shard was copied back"
  fi
  touch "$scratch/gate"
  flock "$dir" true  # the shards of a killed sweep hold its lock until they end
  sweep_as "$how-resumed" --resume --bin "$bin" "$dir"
  [ $status -eq 0 ] || fail "$how: the resumed sweep exits with $status: $(cat "$scratch/$how-resumed.out" "$scratch/$how-resumed.err")"
  case $how in
    term) again="shard-002: runs 4-6 shard-003: runs 7-9 shard-004: runs 10-12" ;;
    kill-sweep) again="" ;;
    kill-sweep-and-parallel) again="shard-004: runs 10-12" ;;
  esac
  [ "$(sed -n 's/^  //p' "$scratch/$how-resumed.out" | paste -sd' ')" = "$again" ] ||
    fail "$how: the resumed sweep does not run again just '$again': $(cat "$scratch/$how-resumed.out")"
  same_outputs "$how, then --resume" "$scratch/clean-plain" "$dir"
  [ ! -e "$dir/sweep-work" ] || fail "$how: the work folder is left after the resumed sweep"
done

# --- two sweeps of one folder ------------------------------------------------
start_gated first
sweep_as second -j 2 --bin "$bin" "$scratch/first"
{ [ $status -eq 2 ] && grep -q 'another sweep is working in' "$scratch/second.err"; } ||
  fail "a second sweep of a folder is not refused: $status $(cat "$scratch/second.err")"
sweep_as second-gather --gather "$scratch/first"
[ $status -eq 2 ] || fail "gathering a folder that a sweep works in is not refused: $status"
touch "$scratch/gate"
set +e; wait "$sweep_pid"; status=$?; set -e
[ $status -eq 0 ] || fail "the first sweep exits with $status after the second was refused"
same_outputs "the first of two sweeps" "$scratch/clean-plain" "$scratch/first"

# --- a copy-back into a read-only folder fails -------------------------------
# The sweep runs as an unprivileged user (for root every folder is writable).
as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv > /dev/null && id nobody > /dev/null 2>&1; then
    mkdir "$scratch/home"
    chown nobody "$scratch/home"
    as_user=(env HOME="$scratch/home" setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  else
    as_user=(skip)
  fi
fi
if [ "${as_user[0]:-}" != skip ]; then
  dir=$scratch/readonly
  make_clean_directory "$dir"
  [ ${#as_user[@]} -eq 0 ] || chown -R nobody "$dir"
  chmod a-w "$dir/sub"
  set +e
  "${as_user[@]}" "$sweep" -j 2 --shards 4 --bin "$bin" "$dir" > "$scratch/readonly.out" 2>&1
  status=$?
  set -e
  [ $status -eq 1 ] || fail "a sweep whose copy-back fails exits with $status, not 1"
  grep -q '^cannot copy sub/five.out back: Permission denied$' "$scratch/readonly.out" ||
    fail "the failed copy is not named: $(cat "$scratch/readonly.out")"
  [ ! -e "$dir/sub/five.out" ] || fail "sub/five.out was written into the read-only folder"
  same_outputs "a failed copy" "$scratch/clean-plain" "$dir" sub/five.out
  chmod u+w "$dir/sub"
  set +e
  "${as_user[@]}" "$sweep" --gather "$dir" > "$scratch/regather.out" 2>&1
  status=$?
  set -e
  [ $status -eq 0 ] || fail "gathering again after the folder was made writable exits with $status: $(cat "$scratch/regather.out")"
  same_outputs "a failed copy gathered again" "$scratch/clean-plain" "$dir"
else
  skip_step "no setpriv or no user nobody: the failed copy-back is not tested as root"
fi

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "sweep test passed"
