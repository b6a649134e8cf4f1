#!/usr/bin/env bash
# End-to-end checks of the kickchain program: exit codes, help, the run summary.
set -u
KICKCHAIN="$1"
SOURCE_DIR="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
checks=0

expect_exit() {  # expected-code description command...
  local expected="$1" what="$2"
  shift 2
  checks=$((checks + 1))
  "$@" >"$WORK/out" 2>"$WORK/err"
  local code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "FAIL: $what: exit $code, expected $expected"
    sed 's/^/  stderr: /' "$WORK/err" | head -5
    failures=$((failures + 1))
  fi
}

expect_output() {  # pattern file description
  checks=$((checks + 1))
  if ! grep -qE "$1" "$2"; then
    echo "FAIL: $3: no line matching '$1'"
    failures=$((failures + 1))
  fi
}

expect_exit 0 "help" "$KICKCHAIN" --help
expect_output "run" "$WORK/out" "help lists run"
expect_output "validate" "$WORK/out" "help lists validate"
expect_exit 2 "unknown option" "$KICKCHAIN" run --no-such-option
expect_exit 2 "unknown command" "$KICKCHAIN" fly
expect_exit 2 "bad fps" "$KICKCHAIN" run --fps 0
expect_exit 2 "bad seconds" "$KICKCHAIN" run --seconds -3
expect_exit 2 "bad player" "$KICKCHAIN" run --player robot
expect_exit 2 "bad call" "$KICKCHAIN" run --call 12.5:LevelController
expect_exit 2 "bad call time" "$KICKCHAIN" run --call abc:LevelController:LevelController.WinLevel

expect_exit 0 "run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/prefs.sqlite" --seconds 5 --quiet
for key in "game seconds" "wall seconds" "levels won" "goals" "misses" "gold" "level index" \
           "force level" "accuracy level" "partner level"; do
  expect_output "^$key: " "$WORK/out" "summary has $key"
done
expect_output "^game seconds: 5$" "$WORK/out" "five game seconds played"

echo "kickchain_cli: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
