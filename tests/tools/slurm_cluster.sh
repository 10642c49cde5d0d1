# shellcheck shell=bash
# A one-node Slurm cluster for tests, started and stopped by the test itself.
# Source this file, then:
#
#   slurm_cluster_install || exit $?     # 77 (skip; 1 with TARVEN_NO_SKIP) when Slurm cannot be had
#   trap slurm_cluster_stop EXIT
#   slurm_cluster_start "$scratch"       # munged, slurmctld, slurmd; waits for an idle node
#   ... sbatch, squeue (SLURM_CONF is exported) ...
#   slurm_cluster_stop                   # cancels the jobs, stops every daemon it started
#
# Made for Debian 12's packages on a machine without an init system, run as root: nothing starts
# the daemons, so each one is started here in the foreground of a background job, with its output
# sent to /dev/null, and its process id is recorded. Stopping signals exactly those processes.

# shellcheck source=tests/support/skip.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
SLURM_CLUSTER_PIDS=()          # "name:pid" of every daemon this shell started, in start order
SLURM_CLUSTER_DIR=
# Ports of slurmctld and slurmd, away from Slurm's own 6817 and 6818 so that a Slurm installed on
# the machine is not disturbed.
SLURM_CLUSTER_CTLD_PORT=16817
SLURM_CLUSTER_SLURMD_PORT=16818

slurm_cluster_say() { printf 'slurm cluster: %s\n' "$*" >&2; }

# Installs Debian's Slurm and munge packages when they are missing. Returns 77 with a clear message
# when the cluster cannot be had (not root, the packages cannot be installed), so that the test is
# skipped, not passed (returns 1 with TARVEN_NO_SKIP set: a failure).
slurm_cluster_install() {
  local cmd missing=0
  if [ "$(id -u)" != 0 ]; then
    skip_say "starting munged, slurmctld and slurmd needs root" >&2
    return "$(skip_status)"
  fi
  for cmd in munged munge unmunge slurmctld slurmd sbatch squeue sinfo scontrol scancel; do
    command -v "$cmd" >/dev/null || missing=1
  done
  [ "$missing" = 0 ] && return 0
  slurm_cluster_say "installing slurmctld slurmd slurm-client munge"
  if ! { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
           slurmctld slurmd slurm-client munge; } >&2; then
    skip_say "the packages slurmctld slurmd slurm-client munge could not be installed" >&2
    return "$(skip_status)"
  fi
}

# Exit state of a process id: "gone", "zombie" (stopped, its parent has not reaped it yet) or "running".
slurm_cluster_pid_state() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo gone; return; }
  stat=${stat##*) }
  case ${stat%% *} in
    Z|X) echo zombie ;;
    *) echo running ;;
  esac
}

# Starts a daemon in the background, its output to /dev/null, and records its process id.
slurm_cluster_spawn() {
  local name=$1; shift
  "$@" </dev/null >/dev/null 2>&1 &
  SLURM_CLUSTER_PIDS+=("$name:$!")
}

slurm_cluster_pid_of() {
  local entry
  for entry in "${SLURM_CLUSTER_PIDS[@]}"; do
    [ "${entry%%:*}" = "$1" ] && { echo "${entry#*:}"; return 0; }
  done
  return 1
}

# Polls a command every 0.1 s until it succeeds or $1 seconds have passed; fails early when the
# daemon named $2 has died (its log is the place to look then).
slurm_cluster_await() {
  local seconds=$1 daemon=$2; shift 2
  local tries=$((seconds * 10)) pid
  pid=$(slurm_cluster_pid_of "$daemon")
  while ! "$@" >/dev/null 2>&1; do
    if [ "$(slurm_cluster_pid_state "$pid")" != running ]; then
      slurm_cluster_say "$daemon (pid $pid) has stopped"
      return 1
    fi
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { slurm_cluster_say "gave up after ${seconds} s waiting for: $*"; return 1; }
    sleep 0.1
  done
}

slurm_cluster_node_idle() { [ "$(sinfo -h -N -o %t 2>/dev/null)" = idle ]; }

slurm_cluster_show_logs() {
  local log
  for log in "$SLURM_CLUSTER_DIR"/log/*.log; do
    [ -f "$log" ] || continue
    slurm_cluster_say "last lines of $log:"
    tail -n 15 "$log" >&2
  done
}

# Writes the configuration for this host into folder $1 and starts munged, slurmctld and slurmd.
# Exports SLURM_CONF for the clients and the jobs. Returns non-zero (with the daemons' log lines)
# when the cluster does not come up; slurm_cluster_stop still stops what was started.
slurm_cluster_start() {
  SLURM_CLUSTER_DIR=$1
  local dir=$1 host node
  mkdir -p "$dir/state" "$dir/spool" "$dir/log" || return 1

  # munged: Debian creates its key but, without an init system, not its socket folder.
  if munge -n 2>/dev/null | unmunge >/dev/null 2>&1; then
    slurm_cluster_say "munged is already running (not started here, so not stopped here)"
  else
    install -d -o munge -g munge -m 0755 /run/munge || return 1
    slurm_cluster_spawn munged setpriv --reuid=munge --regid=munge --init-groups munged --foreground
    slurm_cluster_await 10 munged sh -c 'munge -n | unmunge' ||
      { slurm_cluster_say "munged does not answer: munge -n | unmunge fails"; return 1; }
  fi

  # A daemon left on a port would answer in place of the ones started here.
  local port
  for port in "$SLURM_CLUSTER_CTLD_PORT" "$SLURM_CLUSTER_SLURMD_PORT"; do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      slurm_cluster_say "port $port of 127.0.0.1 is taken (a Slurm daemon left running?)"
      return 1
    fi
  done

  host=$(hostname -s)
  node=$(slurmd -C | head -n 1)
  case $node in
    NodeName=*) ;;
    *) slurm_cluster_say "slurmd -C did not describe this node: $node"; return 1 ;;
  esac
  cat >"$dir/slurm.conf" <<EOF
ClusterName=tarventest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$SLURM_CLUSTER_CTLD_PORT
SlurmdPort=$SLURM_CLUSTER_SLURMD_PORT
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
MpiDefault=none
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
ReturnToService=2
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmdSpoolDir=$dir/spool
StateSaveLocation=$dir/state
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
SchedulerType=sched/backfill
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=debug Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$dir/slurm.conf

  slurm_cluster_spawn slurmctld slurmctld -D -f "$SLURM_CONF"
  slurm_cluster_await 20 slurmctld scontrol ping ||
    { slurm_cluster_say "slurmctld does not answer"; slurm_cluster_show_logs; return 1; }
  slurm_cluster_spawn slurmd slurmd -D -f "$SLURM_CONF"
  slurm_cluster_await 30 slurmd slurm_cluster_node_idle ||
    { slurm_cluster_say "the node did not become idle: $(sinfo -h -N -o '%t %E' 2>&1)"
      slurm_cluster_show_logs; return 1; }
}

# Sends SIGTERM to one recorded daemon and waits up to 10 s for it to stop (a zombie counts as
# stopped: it has run its last instruction), then SIGKILL. Reaps it when it is a child of this shell.
slurm_cluster_stop_pid() {
  local name=$1 pid=$2 tries=100
  [ "$(slurm_cluster_pid_state "$pid")" = running ] || { wait "$pid" 2>/dev/null; return 0; }
  kill -TERM "$pid" 2>/dev/null
  while [ "$(slurm_cluster_pid_state "$pid")" = running ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  if [ "$(slurm_cluster_pid_state "$pid")" = running ]; then
    slurm_cluster_say "$name (pid $pid) ignored SIGTERM for 10 s; sending SIGKILL"
    kill -KILL "$pid" 2>/dev/null
    sleep 0.5
  fi
  wait "$pid" 2>/dev/null
  return 0
}

# Cancels the cluster's jobs, then stops every daemon this shell started, the last started first.
# Safe to call more than once and from a trap.
slurm_cluster_stop() {
  local i entry tries=50
  [ ${#SLURM_CLUSTER_PIDS[@]} -gt 0 ] || return 0
  if [ -n "${SLURM_CONF:-}" ] && slurm_cluster_pid_of slurmctld >/dev/null &&
     scontrol ping >/dev/null 2>&1; then
    # Every job on this private cluster belongs to the test: let none outlive it.
    local jobs
    jobs=$(squeue -h -o %A 2>/dev/null)
    if [ -n "$jobs" ]; then
      # shellcheck disable=SC2086
      scancel $jobs 2>/dev/null
      while [ -n "$(squeue -h -o %A 2>/dev/null)" ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
      done
    fi
  fi
  for ((i = ${#SLURM_CLUSTER_PIDS[@]} - 1; i >= 0; i--)); do
    entry=${SLURM_CLUSTER_PIDS[i]}
    slurm_cluster_stop_pid "${entry%%:*}" "${entry#*:}"
  done
}

# Succeeds when every daemon this shell started has stopped; names those still running otherwise.
slurm_cluster_all_stopped() {
  local entry ok=0
  for entry in "${SLURM_CLUSTER_PIDS[@]}"; do
    if [ "$(slurm_cluster_pid_state "${entry#*:}")" = running ]; then
      slurm_cluster_say "${entry%%:*} (pid ${entry#*:}) is still running"
      ok=1
    fi
  done
  return "$ok"
}
