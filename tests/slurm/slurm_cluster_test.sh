#!/usr/bin/env bash
# A one-node Slurm cluster on this machine (munged with a key made here, slurmctld and slurmd on
# the loopback, a slurm.conf written here, no cgroup plugins) runs a balance sweep through
# scripts/balance-slurm.sh. The merged output must be the bytes `kickchain balance` writes for the
# same seeds on one machine. One task of the sweep is made to fail: status must name its seed
# range, the merge job must not run, and a rerun must play that range alone. Every daemon this
# test started is stopped at the end, and none of its processes may be left.
#
# Usage: tests/slurm/slurm_cluster_test.sh KICKCHAIN CONTENT_DIR   (as root)
set -euo pipefail

KICKCHAIN="$(readlink -f "${1:?usage: $0 KICKCHAIN CONTENT_DIR}")"
CONTENT="$(readlink -f "${2:?usage: $0 KICKCHAIN CONTENT_DIR}")"
SCRIPT="$(readlink -f "$(dirname "$0")/../../scripts/balance-slurm.sh")"
readonly KICKCHAIN CONTENT SCRIPT
readonly RUNS=7 SECONDS_PER_RUN=600 TASKS=4 FAILING_FIRST_SEED=5 # seeds 1-2 3-4 5-6 7-7
readonly WAIT_LIMIT=120 # seconds for the node to come up and for each batch of jobs

fail() {
  echo "slurm test: FAILED: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root (the test's daemons run as root)"
for tool in mungekey munged slurmctld slurmd sbatch sinfo squeue scontrol scancel cmp ss pgrep; do
  command -v "$tool" > /dev/null || fail "$tool is not installed (make slurm-test installs slurm-wlm and munge)"
done
[ -x "$KICKCHAIN" ] || fail "no kickchain program at $KICKCHAIN"

WORK="$(mktemp -d /tmp/kickchain-slurm.XXXXXX)"
readonly WORK
DAEMONS=() # "name pid" of every daemon started here

show_logs() {
  local log
  for log in "$WORK"/*.out "$WORK"/*.log "$WORK"/shared/*/logs/*.log; do
    [ -f "$log" ] || continue
    echo "---- $log" >&2
    tail -n 30 "$log" >&2
  done
}

# The processes of this test's cluster: its daemons, the job step daemons that were not there
# before it started (exited ones too, until they are reaped) and whatever runs with the test's
# folder in its command line.
OTHER_STEPDS=" $(pgrep -x slurmstepd | tr '\n' ' ' || true) "
readonly OTHER_STEPDS
own_processes() {
  local entry pid
  for entry in "${DAEMONS[@]}"; do
    kill -0 "${entry#* }" 2> /dev/null && echo "${entry% *} ${entry#* }"
  done
  for pid in $(pgrep -x slurmstepd); do
    [[ "$OTHER_STEPDS" == *" $pid "* ]] || echo "slurmstepd $pid"
  done
  pgrep -a -f "$WORK" || true
}

daemon_running() { # NAME
  local entry
  for entry in "${DAEMONS[@]}"; do
    [ "${entry% *}" = "$1" ] && kill -0 "${entry#* }" 2> /dev/null && return 0
  done
  return 1
}

stop_daemons() {
  local status=$? entry pid i
  trap - EXIT
  [ $status -eq 0 ] || show_logs
  # Jobs still queued or running (a failure part way) end before the daemons do.
  if daemon_running slurmctld && [ -n "$(squeue -h 2> /dev/null)" ]; then
    scancel --user=root 2> /dev/null || true
    for _ in $(seq 100); do [ -z "$(squeue -h 2> /dev/null)" ] && break; sleep 0.1; done
  fi
  # Last started, first stopped: slurmd, slurmctld, then munged.
  for ((i = ${#DAEMONS[@]} - 1; i >= 0; i--)); do
    pid="${DAEMONS[i]#* }"
    kill "$pid" 2> /dev/null || continue
    for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2> /dev/null && { echo "slurm test: ${DAEMONS[i]% *} ignored SIGTERM" >&2; kill -9 "$pid"; status=1; }
    wait "$pid" 2> /dev/null || true
  done
  local left
  for _ in $(seq 100); do
    left="$(own_processes)"
    [ -n "$left" ] || break
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "slurm test: FAILED: processes left running:" >&2
    echo "$left" >&2
    status=1
  fi
  [ $status -eq 0 ] && rm -rf "$WORK"
  [ $status -eq 0 ] || echo "slurm test: kept $WORK" >&2
  exit $status
}
trap stop_daemons EXIT

# A TCP port nothing listens on, from a range the usual services do not use.
free_port() {
  local port
  for port in $(seq "$1" $(($1 + 200))); do
    [ -z "$(ss -Hltn "sport = :$port")" ] && { echo "$port"; return; }
  done
  fail "no free port in $1-$(($1 + 200))"
}

start_daemon() { # NAME COMMAND...
  local name="$1"
  shift
  "$@" > "$WORK/$name.out" 2>&1 &
  DAEMONS+=("$name $!")
}

wait_until() { # WHAT COMMAND...: runs COMMAND every 0.5 s until it succeeds, at most WAIT_LIMIT s
  local what="$1" tries=$((WAIT_LIMIT * 2))
  shift
  until "$@" > /dev/null 2>&1; do
    ((--tries > 0)) || fail "$what: not within $WAIT_LIMIT s"
    local entry
    for entry in "${DAEMONS[@]}"; do
      kill -0 "${entry#* }" 2> /dev/null || fail "$what: ${entry% *} is not running (its output: $WORK/${entry% *}.out)"
    done
    sleep 0.5
  done
}

# --- arguments refused before anything is submitted ------------------------------------------

mkdir -p "$WORK/taken"
touch "$WORK/taken/plan.sh"
refused=0
while IFS='|' read -r message args; do
  code=0
  # shellcheck disable=SC2086 # the table's arguments are split on spaces
  bash "$SCRIPT" $args > /dev/null 2> "$WORK/refused.err" || code=$?
  if [ "$code" -ne 2 ] || ! grep -qF -- "$message" "$WORK/refused.err"; then
    echo "slurm test: \"$args\" exited $code with \"$(cat "$WORK/refused.err")\", not 2 with \"$message\"" >&2
    refused=1
  fi
done << EOF
submit needs --shared DIR|submit --runs 8 --seconds 600 --kickchain $KICKCHAIN
--runs must be a whole number of at least 1, not "0"|submit --shared $WORK/a --runs 0 --seconds 600 --kickchain $KICKCHAIN
--seconds must be a number of game seconds, not "ten"|submit --shared $WORK/a --runs 8 --seconds ten --kickchain $KICKCHAIN
give --runs-per-task or --tasks, not both|submit --shared $WORK/a --runs 8 --seconds 6 --tasks 2 --runs-per-task 4 --kickchain $KICKCHAIN
--seed-from is set by this script|submit --shared $WORK/a --runs 8 --seconds 6 --kickchain $KICKCHAIN -- --seed-from 3
the kickchain program "$WORK/none" is not there|submit --shared $WORK/a --runs 8 --seconds 6 --kickchain $WORK/none
seeds 4294967295 to 4294967296 go past the largest seed|submit --shared $WORK/a --runs 2 --seed-from 4294967295 --seconds 6 --kickchain $KICKCHAIN
already holds a sweep|submit --shared $WORK/taken --runs 8 --seconds 6 --kickchain $KICKCHAIN
holds no sweep (no plan.sh)|status --shared $WORK/a
unknown option "--run"|submit --shared $WORK/a --run 8
EOF
[ "$refused" -eq 0 ] || fail "bad arguments were not refused as they should be"
[ ! -e "$WORK/a/plan.sh" ] || fail "a refused submission wrote a plan"

# --- the cluster -----------------------------------------------------------------------------

# munged wants its key readable by root alone and its socket's folders open to all.
chmod 755 "$WORK"
mkdir -p "$WORK/key" "$WORK/socket" "$WORK/state" "$WORK/spool" "$WORK/shared"
chmod 700 "$WORK/key"
mungekey --create --keyfile="$WORK/key/munge.key" > /dev/null
readonly SOCKET="$WORK/socket/munge.socket"
start_daemon munged munged --foreground --socket="$SOCKET" --key-file="$WORK/key/munge.key" \
  --pid-file="$WORK/munged.pid" --log-file="$WORK/munged.log" --seed-file="$WORK/key/munged.seed"
wait_until "munged's socket" test -S "$SOCKET"

CTLD_PORT="$(free_port 36817)"
SLURMD_PORT="$(free_port $((CTLD_PORT + 1)))"
export SLURM_CONF="$WORK/slurm.conf"
cat > "$SLURM_CONF" << EOF
ClusterName=kickchaintest
SlurmctldHost=localhost
SlurmctldPort=$CTLD_PORT
SlurmdPort=$SLURMD_PORT
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$SOCKET
StateSaveLocation=$WORK/state
SlurmdSpoolDir=$WORK/spool
SlurmctldPidFile=$WORK/slurmctld.pid
SlurmdPidFile=$WORK/slurmd.pid
SlurmctldLogFile=$WORK/slurmctld.log
SlurmdLogFile=$WORK/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=1024 State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF

start_daemon slurmctld slurmctld -D -f "$SLURM_CONF"
start_daemon slurmd slurmd -D -N localhost -f "$SLURM_CONF"
node_idle() { [ "$(sinfo -h -n localhost -o '%t')" = idle ]; }
wait_until "the node idle in sinfo" node_idle
listening="$(ss -Hltn "( sport = :$CTLD_PORT or sport = :$SLURMD_PORT )" | awk '{ print $4 }' | sort | tr '\n' ' ')"
[ "$listening" = "127.0.0.1:$CTLD_PORT 127.0.0.1:$SLURMD_PORT " ] ||
  fail "the daemons listen on $listening, not on the loopback alone"
echo "slurm test: one-node cluster up (slurmctld :$CTLD_PORT, slurmd :$SLURMD_PORT, $(nproc) CPUs)"

# --- the sweep, with one task made to fail ---------------------------------------------------

# The sweep's kickchain: the real one, except that the range from FAILING_FIRST_SEED fails while
# the file "break" exists.
cat > "$WORK/kickchain" << EOF
#!/bin/sh
case " \$* " in
  *" --seed-from $FAILING_FIRST_SEED "*) [ -e "$WORK/break" ] && { echo "broken on purpose" >&2; exit 3; } ;;
esac
exec "$KICKCHAIN" "\$@"
EOF
chmod +x "$WORK/kickchain"
touch "$WORK/break"

readonly SHARED="$WORK/shared/sweep"
bash "$SCRIPT" submit --shared "$SHARED" --runs $RUNS --seconds $SECONDS_PER_RUN --tasks $TASKS \
  --kickchain "$WORK/kickchain" --sbatch --partition=test -- --content "$CONTENT"

job_state() { scontrol show job "$1" | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' | head -n 1; }
not_queued() { [ -z "$(squeue -h -j "$1")" ]; }
last_job() { awk -v kind="$1" '$1 == kind { id = $2 } END { print id }' "$SHARED/jobs"; }

array="$(last_job array)"
merge="$(last_job merge)"
wait_until "the array job $array" not_queued "$array"
wait_until "the merge job $merge (cancelled)" not_queued "$merge"
[ "$(job_state "$merge")" = CANCELLED ] || fail "the merge job ran after a failed task: $(job_state "$merge")"
[ ! -e "$SHARED/result" ] || fail "a result was written although a task failed"

status_code=0
bash "$SCRIPT" status --shared "$SHARED" > "$WORK/status.txt" || status_code=$?
cat "$WORK/status.txt"
[ "$status_code" -eq 1 ] || fail "status exited $status_code with a task failed, not 1"
grep -q "^seeds 5-6: FAILED, exit 3 on " "$WORK/status.txt" || fail "status does not name seeds 5-6 as failed"
grep -q "^missing seed ranges: 5-6 " "$WORK/status.txt" || fail "status does not list 5-6 alone as missing"
[ "$(grep -c "^seeds .*FAILED" "$WORK/status.txt")" -eq 1 ] || fail "status names more than one failed range"

# The merge job refuses a sweep with a shard missing, naming its range.
merge_code=0
bash "$SHARED/balance-slurm.sh" merge "$SHARED" 2> "$WORK/merge.err" || merge_code=$?
[ "$merge_code" -ne 0 ] || fail "merge succeeded with seeds 5-6 missing"
grep -q "missing seed ranges: 5-6 " "$WORK/merge.err" || fail "merge did not name seeds 5-6: $(cat "$WORK/merge.err")"

# --- the rerun: only the missing shard -------------------------------------------------------

rm "$WORK/break"
bash "$SCRIPT" rerun --shared "$SHARED"
rerun_array="$(last_job array)"
merge="$(last_job merge)"
[ "$rerun_array" != "$array" ] || fail "rerun submitted no array"
grep -q "^array $rerun_array 2\$" "$SHARED/jobs" || fail "rerun did not submit task 2 alone: $(cat "$SHARED/jobs")"
wait_until "the rerun's array job $rerun_array" not_queued "$rerun_array"
wait_until "the merge job $merge" not_queued "$merge"
[ "$(job_state "$merge")" = COMPLETED ] || fail "the merge job ended $(job_state "$merge")"
[ "$(cd "$SHARED/logs" && ls task-"$rerun_array"_*.log)" = "task-${rerun_array}_2.log" ] ||
  fail "the rerun ran tasks other than 2: $(ls "$SHARED/logs")"
bash "$SCRIPT" status --shared "$SHARED" || fail "status reports the finished sweep incomplete"
[ "$(ls "$SHARED/shards")" = "$(printf '1-2\n3-4\n5-6\n7-7')" ] || fail "shards: $(ls -a "$SHARED/shards")"

# --- the same seeds on this machine ----------------------------------------------------------

"$KICKCHAIN" balance --runs $RUNS --seed-from 1 --seconds $SECONDS_PER_RUN --content "$CONTENT" \
  --out "$WORK/local" 2> "$WORK/local.log"
[ "$(ls "$WORK/local")" = "$(ls "$SHARED/result")" ] ||
  fail "the merged folder's files differ: $(ls "$SHARED/result") against $(ls "$WORK/local")"
for file in "$WORK"/local/*; do
  cmp "$file" "$SHARED/result/$(basename "$file")" || fail "$(basename "$file") differs from the local sweep's"
done
[ "$(($(wc -l < "$WORK/local/runs.csv") - 1))" -eq $RUNS ] || fail "runs.csv does not hold $RUNS runs"
echo "slurm test: the merged sweep of $RUNS runs x $SECONDS_PER_RUN s in $TASKS tasks is byte-identical to the local one ($(find "$WORK/local" -type f | wc -l) files)"
