#!/usr/bin/env bash
# An hour of play on a preference file where each sync takes 4 ms (KC_SYNC_MS to change it):
# prints the wall and CPU seconds, their ratio and the syncs counted by strace.
#   bench/slow_disk_hour.sh [BUILD]        (BUILD: the build folder, build by default)
set -eu
BUILD="${1:-build}"
SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
KICKCHAIN="$BUILD/app/kickchain"
SHIM="$BUILD/bench/libkc_slow_sync.so"
[ -x "$KICKCHAIN" ] && [ -f "$SHIM" ] || { echo "build first: make build (needs $KICKCHAIN and $SHIM)" >&2; exit 2; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The figures, with the slow disk.
LD_PRELOAD="$(realpath "$SHIM")" /usr/bin/time -f "%e %U %S" -o "$WORK/time" \
  "$KICKCHAIN" run --content "$SOURCE_DIR/content" --seconds 3600 --quiet --prefs "$WORK/wall.sqlite" >"$WORK/summary"
read -r wall user sys <"$WORK/time"
# The syncs of the same hour, counted on the ordinary disk (strace slows the run down).
if command -v strace >/dev/null; then
  strace -f -c -e trace=fdatasync,fsync -o "$WORK/strace" \
    "$KICKCHAIN" run --content "$SOURCE_DIR/content" --seconds 3600 --quiet --prefs "$WORK/count.sqlite" >/dev/null
  syncs="$(awk '$NF == "total" {print $(NF-1)}' "$WORK/strace")"
else
  syncs="(strace not installed)"
fi
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v syncs="$syncs" -v ms="${KC_SYNC_MS:-4}" \
  -v won="$(sed -n 's/^levels won: //p' "$WORK/summary")" 'BEGIN {
  cpu = user + sys
  printf "an hour of play, %s ms a sync: wall %.2f s, CPU %.2f s (user %.2f, sys %.2f): wall %.2fx CPU\n", ms, wall, cpu, user, sys, wall / cpu
  printf "levels won %s, fsync and fdatasync calls %s\n", won, syncs
}'
