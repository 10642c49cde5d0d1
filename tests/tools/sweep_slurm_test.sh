#!/usr/bin/env bash
# The Slurm engine of tools/sweep on a real one-node cluster that this test starts and stops.
#
#   sweep_slurm_test.sh TARVEN BIN
#
# TARVEN is the interactive program, BIN the folder of tarven-batch and tarven-check.
# A sweep of a few hundred runs as several array tasks must give every output file and every run's
# console output of one plain tarven run of the same list; a run whose input file is missing must
# make the sweep exit non-zero and be named. Exits 77 (skipped) when Slurm cannot be installed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
sweep=$top/tools/sweep
# shellcheck source=slurm_cluster.sh disable=SC1091
. "$here/slurm_cluster.sh"

{ [ $# = 2 ] && [ -x "$1" ] && [ -x "$2/tarven-batch" ]; } || { echo "usage: $0 TARVEN BIN" >&2; exit 2; }
tarven=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2" && pwd)

started=$SECONDS
slurm_cluster_install || exit $?
installed=$SECONDS

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarven-slurm.XXXXXX")
# shellcheck disable=SC2317  # called by the exit trap
cleanup() {
  slurm_cluster_stop
  slurm_cluster_all_stopped || echo "FAIL: a daemon of the test cluster is still running" >&2
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_done() {
  if [ "$failures" = 0 ]; then
    echo "Slurm sweep test passed"
    exit 0
  fi
  echo "$failures check(s) failed"
  exit 1
}

slurm_cluster_start "$scratch/cluster" || { fail "the one-node cluster did not start"; check_done; }
echo "cluster up in $((SECONDS - installed)) s (installing took $((installed - started)) s)"

# --- corpus ----------------------------------------------------------------------------------
# Copies of the three example run inputs with their own output file names and planting days.
# Every 25th run writes the same output file, so the last of them must win; some runs write no
# output file; one name is listed twice and runs twice.
make_corpus() {
  local dir=$1 runs=$2 i src out
  local sources=(ny_planting ny_emergence seattle_s3)
  mkdir -p "$dir"
  cp "$top/examples/NEWYORK_2015.txt" "$top/examples/SEATTLE_2014.txt" "$dir/"
  : >"$dir/run.txt"
  for ((i = 0; i < runs; i++)); do
    src=${sources[i % 3]}
    out=$(printf 'r%03d.out' "$i")
    [ $((i % 25)) = 7 ] && out=shared.out
    sed -e "s/^Output: Output_switch Output_file 1 $src.out\$/Output: Output_switch Output_file $((i % 17 == 5 ? 0 : 1)) $out/" \
        -e "s/^\(Planting: Planting_DOY Planting_month Planting_day Depth_cm\) 135 /\1 $((120 + i % 40)) /" \
        -e "s/^\(Cultivar: Cultivar_name Maturity_group Stem_type CV-MG[0-9]*\) [0-9.]* /\1 $((i % 5 + 1)).$((i % 10)) /" \
        "$top/examples/$src.txt" >"$dir/$(printf 'r%03d.txt' "$i")"
    printf 'r%03d.txt\n' "$i" >>"$dir/run.txt"
  done
  printf 'r%03d.txt\n' $((runs / 2)) >>"$dir/run.txt"
}

# The date line of the console and of the output files changes with the clock.
normalise_dates() {
  sed -E 's/^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$/DATE/' "$@"
}

# The runs of a console log, one after the other, each with its failure messages and its summary,
# without the empty lines around it (their number depends on the run before and on the prompt).
# A run ends with the line that points to the output file, which every summary has. The console
# of the interactive program (--dialogue) has its runs between the start and the restart prompt;
# that of tarven-batch has nothing else.
runs_of() {
  if [ "$1" = --dialogue ]; then
    normalise_dates "$2" |
      sed -n "/^Enter '1' to start or '0' to quit\$/,/^Enter '1' to start again or '0' to quit\$/p" |
      sed '1d;$d'
  else
    normalise_dates "$1"
  fi |
    awk 'function emit(   a, b, i) {
           for (a = 1; a <= n && lines[a] == ""; a++) {}
           for (b = n; b >= a && lines[b] == ""; b--) {}
           for (i = a; i <= b; i++) print lines[i]
           n = 0
         }
         { lines[++n] = $0 }
         /^See output file \(\.out\) for detail V-Stage Simulation$/ { emit(); print "-- end of run --" }
         END { emit() }'
}

plain_run() {
  (cd "$1" && printf '1\n0\n' | "$tarven" >console.txt 2>&1)
}

# Every file the plain run wrote (but its console) exists in the swept folder with the same content.
compare_outputs() {
  local plain=$1 swept=$2 f n=0
  for f in "$plain"/*.out; do
    n=$((n + 1))
    if [ ! -f "$swept/${f##*/}" ]; then
      fail "output file ${f##*/} missing after the sweep"
    elif ! cmp -s <(normalise_dates "$f") <(normalise_dates "$swept/${f##*/}"); then
      fail "output file ${f##*/} differs from the plain run's"
    fi
  done
  for f in "$swept"/*.out; do
    [ -f "$plain/${f##*/}" ] || fail "the sweep wrote ${f##*/}, which the plain run did not"
  done
  echo "compared $n output files"
}

# The run summaries of every shard console, in list order, against those of the plain run.
compare_consoles() {
  local plain=$1 logs=$2 log
  for log in "$logs"/shard-*.log; do runs_of "$log"; done >"$scratch/swept-runs.txt"
  runs_of --dialogue "$plain/console.txt" >"$scratch/plain-runs.txt"
  cmp -s "$scratch/plain-runs.txt" "$scratch/swept-runs.txt" ||
    fail "the runs' console output differs from the plain run's: $(diff "$scratch/plain-runs.txt" "$scratch/swept-runs.txt" | head -20)"
  [ "$(grep -c '^Input File     : ' "$scratch/swept-runs.txt")" = "$(grep -c . "$plain/run.txt")" ] ||
    fail "not every run of the list has a summary on the shard consoles"
}

# A sweep of a folder on the cluster, its work folder $scratch/shared/NAME, its output into
# $scratch/NAME.txt and shown with its time; sets status to its exit status.
sweep_slurm() {  # name folder [options]
  local name=$1 dir=$2 begun=$SECONDS
  shift 2
  "$sweep" --engine slurm --bin "$bin" --work "$scratch/shared/$name" --partition debug \
    --time 5 "$@" "$dir" >"$scratch/$name.txt" 2>&1
  status=$?
  echo "-- sweep '$name' of $(grep -c . "$dir/run.txt") runs: $((SECONDS - begun)) s"
  cat "$scratch/$name.txt"
}

# --- a sweep of 301 runs as 6 array tasks, 2 at once, against one plain run -------------------
make_corpus "$scratch/plain" 300
cp -r "$scratch/plain" "$scratch/swept"
plain_run "$scratch/plain"
sweep_slurm big "$scratch/swept" --shard-size 51 -j 2 --wait
[ "$status" = 0 ] || fail "the sweep without failures exits with $status"
grep -q '^sweep: job array [0-9]*: 6 tasks, at most 2 at once; gather job [0-9]* after them$' "$scratch/big.txt" ||
  fail "the sweep did not submit 6 array tasks, 2 at once"
tasks=$(find "$scratch/shared/big" -name 'slurm-*_*.out' | wc -l)
[ "$tasks" = 6 ] || fail "$tasks array tasks ran, not 6"
compare_outputs "$scratch/plain" "$scratch/swept"
compare_consoles "$scratch/plain" "$scratch/swept/sweep-logs"

# --- a run whose input file is missing ----------------------------------------------------------
make_corpus "$scratch/missing-plain" 12
sed -i '6a gone.txt' "$scratch/missing-plain/run.txt"      # run 7 of 14
cp -r "$scratch/missing-plain" "$scratch/missing"
plain_run "$scratch/missing-plain"
sweep_slurm missing "$scratch/missing" --shards 4 --wait
[ "$status" = 1 ] || fail "the sweep with a missing input file exits with $status, not 1"
grep -q '^run 7 (gone.txt): Input file could not open!' "$scratch/missing.txt" ||
  fail "the run with the missing input file is not named"
[ "$(grep -c '^run ' "$scratch/missing.txt")" = 1 ] || fail "runs other than the missing one reported"
compare_outputs "$scratch/missing-plain" "$scratch/missing"

# --- without --wait, and a task whose tarven-batch dies ------------------------------------------
# One task at once leaves a processor free, so a gather job that did not wait for the whole array
# would start early and find shards not run.
mkdir -p "$scratch/dying-bin"
ln -s "$bin/tarven-check" "$scratch/dying-bin/tarven-check"
cat >"$scratch/dying-bin/tarven-batch" <<DYING
#!/usr/bin/env bash
if grep -q '^r004.txt\$' "\$2"; then kill -KILL \$\$; fi
exec "$bin/tarven-batch" "\$@"
DYING
chmod +x "$scratch/dying-bin/tarven-batch"
make_corpus "$scratch/dying" 6
t=$SECONDS
sweep_slurm dying "$scratch/dying" --bin "$scratch/dying-bin" --shards 3 -j 1
[ "$status" = 0 ] || fail "the sweep without --wait exits with $status once submitted"
gather_job=$(sed -n 's/^sweep: job array [0-9]*: 3 tasks, at most 1 at once; gather job \([0-9]*\) after them$/\1/p' "$scratch/dying.txt")
grep -q "^sweep: when job $gather_job has ended: outputs in $scratch/dying, .* report in $scratch/shared/dying/report.txt" \
  "$scratch/dying.txt" || fail "the sweep without --wait does not tell its jobs and where the results will be"
for ((i = 0; i < 300; i++)); do
  { [ -n "$gather_job" ] && [ -n "$(squeue -h -j "$gather_job" 2>/dev/null)" ]; } || break
  sleep 0.2
done
echo "-- its gather job ended $((SECONDS - t)) s after the submission:"
cat "$scratch/shared/dying/report.txt"
[ "$(cat "$scratch/shared/dying/status" 2>/dev/null)" = 1 ] || fail "the sweep with a dead task has no status 1"
grep -q '^shard-002 did not finish (runs 4-6): tarven-batch ended with exit status 137 (signal 9), 0 of 3 runs done$' \
  "$scratch/shared/dying/report.txt" ||
  fail "the dead task is not reported"
[ "$(grep -c 'did not finish' "$scratch/shared/dying/report.txt")" = 1 ] ||
  fail "tasks other than the dead one reported as not finished"

# --- a waiting sweep stopped by SIGTERM, then resumed ----------------------------------------------
# Every task but the first waits for $scratch/gate, so the sweep is stopped with one shard done.
# Its jobs must be cancelled, the finished shard gathered, and --resume must run the others.
mkdir -p "$scratch/gated-bin"
ln -s "$bin/tarven-check" "$scratch/gated-bin/tarven-check"
cat >"$scratch/gated-bin/tarven-batch" <<GATED
#!/usr/bin/env bash
case \$2 in *shard-001.list) ;; *) while [ ! -e "$scratch/gate" ]; do sleep 0.1; done ;; esac
exec "$bin/tarven-batch" "\$@"
GATED
chmod +x "$scratch/gated-bin/tarven-batch"
make_corpus "$scratch/stopped-plain" 12
cp -r "$scratch/stopped-plain" "$scratch/stopped"
plain_run "$scratch/stopped-plain"
"$sweep" --engine slurm --bin "$scratch/gated-bin" --work "$scratch/shared/stopped" --partition debug \
  --time 5 --shards 4 -j 2 --wait "$scratch/stopped" >"$scratch/stopped.txt" 2>&1 &
pid=$!
for ((i = 0; i < 600; i++)); do
  [ -f "$scratch/shared/stopped/shard-001.exit" ] && [ -f "$scratch/shared/stopped/shard-002.log" ] && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
echo "-- the stopped sweep:"
cat "$scratch/stopped.txt"
[ "$status" = 143 ] || fail "the sweep stopped by SIGTERM exits with $status, not 143"
read -r array_job gather_job < <(sed -n 's/^sweep: job array \([0-9]*\): .* gather job \([0-9]*\) after them$/\1 \2/p' "$scratch/stopped.txt")
for job in "$array_job" "$gather_job"; do
  { [ -n "$job" ] && [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]; } || fail "job '$job' of the stopped sweep is still queued"
done
grep -q '^shard-002 did not finish (runs 5-8): it was stopped before its end' "$scratch/stopped.txt" ||
  fail "the stopped shard is not reported"
grep -q '^shard-001 did not finish' "$scratch/stopped.txt" && fail "the finished shard is reported as not finished"
touch "$scratch/gate"
# the resumed sweep runs on Slurm, with the partition and time limit it began with
"$sweep" --resume --work "$scratch/shared/stopped" --wait "$scratch/stopped" >"$scratch/resumed.txt" 2>&1
status=$?
echo "-- resumed:"
cat "$scratch/resumed.txt"
[ "$status" = 0 ] || fail "the resumed sweep exits with $status"
{ [ "$(grep -c '^  shard-00[234]: runs\? ' "$scratch/resumed.txt")" = 3 ] && ! grep -q '^  shard-001' "$scratch/resumed.txt"; } ||
  fail "the resumed sweep does not run again just the three shards that did not finish"
compare_outputs "$scratch/stopped-plain" "$scratch/stopped"

# --- the cluster stops with the test --------------------------------------------------------------
slurm_cluster_stop
slurm_cluster_all_stopped || fail "a daemon of the test cluster is still running"
echo "whole test: $((SECONDS - started)) s"
check_done
