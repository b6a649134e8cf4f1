#!/usr/bin/env bash
# A `kickchain balance` sweep as a Slurm job array: each array task plays one seed range into its
# own shard folder on shared storage, and a job that waits for the whole array (afterok) merges
# the shards into the sweep's output. The sweep's folder keeps its plan, so `status` and `rerun`
# need nothing but that folder.
#
# Usage:
#   scripts/balance-slurm.sh submit --shared DIR --runs N --seconds S [--seed-from K]
#       [--runs-per-task R | --tasks T] [--cpus-per-task C] [--kickchain PATH] [--out DIR]
#       [--sbatch OPTION]... [-- BALANCE_OPTION...]
#   scripts/balance-slurm.sh status --shared DIR
#   scripts/balance-slurm.sh rerun --shared DIR [--sbatch OPTION]...
#
# DIR must be the same path on every node. It receives:
#   plan.sh                       the sweep's settings (read by every job and by status and rerun)
#   balance-slurm.sh              this script as submitted: the job script of every task and merge
#   jobs                          a line per submitted job: "array ID INDICES" or "merge ID"
#   shards/FIRST-LAST/            a finished task's output (renamed into place when complete)
#   failed/FIRST-LAST             why a task failed: exit code, node, log
#   logs/                         each job's stdout and stderr
#   result/ (or --out)            the merged output: the CSV files, summary.json, report.html
set -euo pipefail

SELF="$(readlink -f "${BASH_SOURCE[0]}")"
readonly SELF

die() {
  echo "balance-slurm: $*" >&2
  exit 2
}

usage() {
  sed -n '/^# Usage:/,/^# DIR must/p' "$SELF" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

whole_number() {  # NAME VALUE [MIN]
  if [[ "$2" =~ ^[0-9]+$ ]] && ((10#$2 >= ${3:-1})); then return; fi
  die "$1 must be a whole number of at least ${3:-1}, not \"$2\""
}

# --- the plan --------------------------------------------------------------------------------

# Task INDEX's seeds: sets FIRST and LAST.
seed_range() {
  FIRST=$((SEED_FROM + $1 * RUNS_PER_TASK))
  LAST=$((FIRST + RUNS_PER_TASK - 1))
  local end=$((SEED_FROM + RUNS - 1))
  ((LAST <= end)) || LAST=$end
}

load_plan() {
  SHARED="$(readlink -f "$1")"
  [ -f "$SHARED/plan.sh" ] || die "\"$1\" holds no sweep (no plan.sh): submit one first"
  # shellcheck source=/dev/null
  source "$SHARED/plan.sh"
}

quoted_array() {  # NAME VALUE...
  printf '%s=(' "$1"
  shift
  local value
  for value in "$@"; do printf ' %q' "$value"; done
  printf ' )\n'
}

write_plan() {
  {
    printf 'RUNS=%q\nSEED_FROM=%q\nRUNS_PER_TASK=%q\nTASKS=%q\n' "$RUNS" "$SEED_FROM" "$RUNS_PER_TASK" "$TASKS"
    printf 'CPUS_PER_TASK=%q\nKICKCHAIN=%q\nOUT=%q\n' "$CPUS_PER_TASK" "$KICKCHAIN" "$OUT"
    quoted_array BALANCE_ARGS "${BALANCE_ARGS[@]}"
    quoted_array SBATCH_ARGS "${SBATCH_ARGS[@]}"
  } > "$SHARED/plan.sh"
}

# Indices of the tasks whose shard is not there, space-separated.
missing_indices() {
  local index
  for ((index = 0; index < TASKS; index++)); do
    seed_range "$index"
    [ -d "$SHARED/shards/$FIRST-$LAST" ] || printf '%s ' "$index"
  done
}

ranges_of() {  # INDEX... -> "FIRST-LAST ..."
  local index out=""
  for index in "$@"; do
    seed_range "$index"
    out+="${out:+ }$FIRST-$LAST"
  done
  printf '%s' "$out"
}

# --- submitting ------------------------------------------------------------------------------

submit_jobs() {  # INDICES (comma-separated)
  local indices="$1" array merge
  array="$(sbatch --parsable --array="$indices" --job-name=kickchain-balance --chdir="$PWD" \
    --cpus-per-task="$CPUS_PER_TASK" --output="$SHARED/logs/task-%A_%a.log" "${SBATCH_ARGS[@]}" \
    "$SHARED/balance-slurm.sh" task "$SHARED")" || die "sbatch refused the task array"
  array="${array%%;*}"
  echo "array $array $indices" >> "$SHARED/jobs"
  merge="$(sbatch --parsable --dependency="afterok:$array" --kill-on-invalid-dep=yes --job-name=kickchain-merge \
    --chdir="$PWD" --output="$SHARED/logs/merge-%j.log" "${SBATCH_ARGS[@]}" \
    "$SHARED/balance-slurm.sh" merge "$SHARED")" || die "sbatch refused the merge job (the array $array is queued)"
  merge="${merge%%;*}"
  echo "merge $merge" >> "$SHARED/jobs"
  echo "balance-slurm: array job $array (tasks $indices), merge job $merge into $OUT"
}

cmd_submit() {
  local shared="" runs="" seconds="" per_task="" tasks=""
  SEED_FROM=1 CPUS_PER_TASK=1 OUT="" BALANCE_ARGS=() SBATCH_ARGS=()
  KICKCHAIN="$(dirname "$SELF")/../build/app/kickchain"
  while [ $# -gt 0 ]; do
    case "$1" in
      --shared | --runs | --seconds | --seed-from | --runs-per-task | --tasks | --cpus-per-task | --kickchain | --out | --sbatch)
        [ $# -ge 2 ] || die "$1 needs a value" ;;&
      --shared) shared="$2" ;;
      --runs) runs="$2" ;;
      --seconds) seconds="$2" ;;
      --seed-from) SEED_FROM="$2" ;;
      --runs-per-task) per_task="$2" ;;
      --tasks) tasks="$2" ;;
      --cpus-per-task) CPUS_PER_TASK="$2" ;;
      --kickchain) KICKCHAIN="$2" ;;
      --out) OUT="$2" ;;
      --sbatch) SBATCH_ARGS+=("$2") ;;
      --) shift; BALANCE_ARGS=("$@"); break ;;
      *) echo "balance-slurm: unknown option \"$1\"" >&2; usage ;;
    esac
    shift 2
  done
  [ -n "$shared" ] || die "submit needs --shared DIR"
  [ -n "$runs" ] || die "submit needs --runs N"
  [ -n "$seconds" ] || die "submit needs --seconds S"
  whole_number --runs "$runs"
  whole_number --seed-from "$SEED_FROM"
  whole_number --cpus-per-task "$CPUS_PER_TASK"
  [[ "$seconds" =~ ^[0-9]+([.][0-9]+)?$ ]] || die "--seconds must be a number of game seconds, not \"$seconds\""
  [ -z "$per_task" ] || [ -z "$tasks" ] || die "give --runs-per-task or --tasks, not both"
  if [ -n "$tasks" ]; then
    whole_number --tasks "$tasks"
    per_task=$(((runs + tasks - 1) / tasks))
  fi
  per_task="${per_task:-100}"
  whole_number --runs-per-task "$per_task"
  local option
  for option in "${BALANCE_ARGS[@]}"; do
    case "$option" in
      --runs | --runs=* | --seed-from | --seed-from=* | --out | --out=* | --jobs | --jobs=* | --seconds | --seconds=*)
        die "$option is set by this script (--runs, --seed-from, --cpus-per-task, --out, --seconds), not after --" ;;
    esac
  done
  [ -x "$KICKCHAIN" ] || die "the kickchain program \"$KICKCHAIN\" is not there (build it, or give --kickchain PATH)"

  mkdir -p "$shared"
  SHARED="$(readlink -f "$shared")"
  [ ! -e "$SHARED/plan.sh" ] || die "\"$shared\" already holds a sweep: use status or rerun, or another folder"
  RUNS=$((10#$runs)) SEED_FROM=$((10#$SEED_FROM)) RUNS_PER_TASK=$((10#$per_task))
  TASKS=$(((RUNS + RUNS_PER_TASK - 1) / RUNS_PER_TASK))
  ((SEED_FROM + RUNS - 1 <= 4294967295)) || die "seeds $SEED_FROM to $((SEED_FROM + RUNS - 1)) go past the largest seed, 4294967295"
  KICKCHAIN="$(readlink -f "$KICKCHAIN")"
  OUT="$(readlink -m "${OUT:-$SHARED/result}")"
  BALANCE_ARGS=(--seconds "$seconds" "${BALANCE_ARGS[@]}")
  mkdir -p "$SHARED/shards" "$SHARED/failed" "$SHARED/logs"
  cp "$SELF" "$SHARED/balance-slurm.sh"
  write_plan
  submit_jobs "0-$((TASKS - 1))"
}

# --- status and rerun ------------------------------------------------------------------------

# Array indices of this sweep that Slurm still holds (pending or running), space-separated.
queued_indices() {
  local id
  while read -r kind id _; do
    [ "$kind" = array ] || continue
    squeue -h -r -j "$id" -o '%K' 2>/dev/null | tr '\n' ' ' || true
  done < "$SHARED/jobs"
}

cmd_status() {
  if [ "${1:-}" != --shared ] || [ $# -ne 2 ]; then usage; fi
  load_plan "$2"
  local queued missing=() index done=0
  queued=" $(queued_indices) "
  for ((index = 0; index < TASKS; index++)); do
    seed_range "$index"
    if [ -d "$SHARED/shards/$FIRST-$LAST" ]; then
      done=$((done + 1))
    elif [ -f "$SHARED/failed/$FIRST-$LAST" ]; then
      echo "seeds $FIRST-$LAST: FAILED, $(cat "$SHARED/failed/$FIRST-$LAST")"
      missing+=("$index")
    elif [[ "$queued" == *" $index "* ]]; then
      echo "seeds $FIRST-$LAST: queued or running"
    else
      echo "seeds $FIRST-$LAST: missing (no shard, no failure recorded: the task was cancelled or lost)"
      missing+=("$index")
    fi
  done
  echo "$done of $TASKS shards done (seeds $SEED_FROM-$((SEED_FROM + RUNS - 1)), $RUNS_PER_TASK a task)"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "missing seed ranges: $(ranges_of "${missing[@]}") (scripts/balance-slurm.sh rerun --shared $SHARED)"
    return 1
  fi
  if [ "$done" -eq "$TASKS" ]; then
    [ -f "$OUT/report.html" ] && echo "merged: $OUT/report.html" || echo "not merged yet into $OUT"
  fi
}

cmd_rerun() {
  local shared="" extra=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --shared) [ $# -ge 2 ] || die "--shared needs a value"; shared="$2" ;;
      --sbatch) [ $# -ge 2 ] || die "--sbatch needs a value"; extra+=("$2") ;;
      *) echo "balance-slurm: unknown option \"$1\"" >&2; usage ;;
    esac
    shift 2
  done
  [ -n "$shared" ] || usage
  load_plan "$shared"
  SBATCH_ARGS+=("${extra[@]}")
  local queued todo=() index
  queued=" $(queued_indices) "
  for index in $(missing_indices); do
    seed_range "$index"
    [[ "$queued" != *" $index "* ]] || die "seeds $FIRST-$LAST are still queued or running: wait, or scancel them first"
    todo+=("$index")
  done
  for index in "${todo[@]}"; do
    seed_range "$index"
    rm -f "$SHARED/failed/$FIRST-$LAST"
  done
  if [ ${#todo[@]} -eq 0 ]; then
    echo "balance-slurm: every shard is there; submitting the merge alone"
    local merge
    merge="$(sbatch --parsable --job-name=kickchain-merge --chdir="$PWD" --output="$SHARED/logs/merge-%j.log" \
      "${SBATCH_ARGS[@]}" "$SHARED/balance-slurm.sh" merge "$SHARED")" || die "sbatch refused the merge job"
    echo "merge ${merge%%;*}" >> "$SHARED/jobs"
    echo "balance-slurm: merge job ${merge%%;*} into $OUT"
    return
  fi
  echo "balance-slurm: rerunning seeds $(ranges_of "${todo[@]}")"
  submit_jobs "$(IFS=,; echo "${todo[*]}")"
}

# --- inside the jobs -------------------------------------------------------------------------

# One array task: its seed range into a temporary folder, renamed into place once complete, so
# that a shard folder is always a whole shard.
cmd_task() {
  load_plan "$1"
  local index="${SLURM_ARRAY_TASK_ID:?not inside a Slurm array task}"
  seed_range "$index"
  local shard="$SHARED/shards/$FIRST-$LAST"
  if [ -d "$shard" ]; then
    echo "seeds $FIRST-$LAST: already done"
    return
  fi
  local partial="$SHARED/shards/.partial-$FIRST-$LAST-${SLURM_JOB_ID:-$$}" code=0
  rm -rf "$partial"
  echo "seeds $FIRST-$LAST on $(hostname), $CPUS_PER_TASK CPU(s)"
  "$KICKCHAIN" balance --runs $((LAST - FIRST + 1)) --seed-from "$FIRST" --jobs "$CPUS_PER_TASK" --out "$partial" \
    "${BALANCE_ARGS[@]}" || code=$?
  if [ "$code" -eq 0 ] && mv -T "$partial" "$shard"; then
    return
  fi
  [ "$code" -ne 0 ] || code=1
  local log="$SHARED/logs/task-${SLURM_ARRAY_JOB_ID:-?}_$index.log"
  echo "exit $code on $(hostname), job ${SLURM_ARRAY_JOB_ID:-?}_$index, log $log" > "$SHARED/failed/$FIRST-$LAST"
  rm -rf "$partial"
  echo "seeds $FIRST-$LAST: failed with exit $code" >&2
  exit "$code"
}

# Merges once every shard is there; otherwise names the seed ranges that are not.
cmd_merge() {
  load_plan "$1"
  local missing
  missing="$(missing_indices)"
  if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    echo "balance-slurm merge: missing seed ranges: $(ranges_of $missing) (rerun them: scripts/balance-slurm.sh rerun --shared $SHARED)" >&2
    exit 1
  fi
  local shards=() index
  for ((index = 0; index < TASKS; index++)); do
    seed_range "$index"
    shards+=("$SHARED/shards/$FIRST-$LAST")
  done
  "$KICKCHAIN" balance merge "${shards[@]}" --out "$OUT"
}

command="${1:-}"
[ $# -gt 0 ] && shift
case "$command" in
  submit) cmd_submit "$@" ;;
  status) cmd_status "$@" ;;
  rerun) cmd_rerun "$@" ;;
  task) [ $# -eq 1 ] || usage; cmd_task "$1" ;;
  merge) [ $# -eq 1 ] || usage; cmd_merge "$1" ;;
  *) usage ;;
esac
