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
expect_output "^kickchain: unknown command \"fly\"; the commands: run, play, replay, validate, balance, types, schema" "$WORK/err" \
  "the unknown command is named, with the commands there are"
expect_exit 2 "a misspelt command" "$KICKCHAIN" rn --seconds 1
expect_output "^kickchain: unknown command \"rn\" \(did you mean \"run\"\?\); the commands: run, play" "$WORK/err" \
  "the nearest command is suggested"
expect_exit 2 "bad fps" "$KICKCHAIN" run --fps 0
expect_exit 2 "bad seconds" "$KICKCHAIN" run --seconds -3
expect_exit 2 "bad player" "$KICKCHAIN" run --player robot
expect_exit 2 "both players in one run" "$KICKCHAIN" run --player both
expect_output "^kickchain run: --player both is for balance" "$WORK/err" "both players are refused for a run"
expect_exit 2 "compare without --out" "$KICKCHAIN" balance compare "$SOURCE_DIR/content" "$SOURCE_DIR/content"
expect_output "^kickchain balance compare: needs two folders and --out DIR" "$WORK/err" "compare says what it needs"
expect_exit 2 "a sweep of one value" "$KICKCHAIN" balance --content "$SOURCE_DIR/content" --out "$WORK/vary" \
  --vary 'assets/upgrades/level1_force.json#/elements/0/price=3'
expect_output "with two values or more" "$WORK/err" "a sweep needs two values"
expect_exit 2 "negative player habit" "$KICKCHAIN" run --player-tap-interval -1
expect_exit 2 "player habit that is not a number" "$KICKCHAIN" run --player-reaction nan
expect_output "player-reaction: expected a number of seconds from 0 to 1000000000, got \"nan\"" "$WORK/err" "the bad habit is named"
for bad in nan inf -inf 1.5e17 1e400 1e9x; do
  expect_exit 2 "seconds $bad" "$KICKCHAIN" run --seconds "$bad"
  expect_output "seconds: expected a number of game seconds above 0 up to 1e9, got \"$bad\"" "$WORK/err" \
    "the refused seconds $bad are named, with readable bounds"
  expect_exit 2 "tap $bad" "$KICKCHAIN" run --tap "$bad"
  expect_output "tap: expected a number of game seconds from 0 up to 1e9, got \"$bad\"" "$WORK/err" \
    "the refused tap $bad is named"
done
expect_exit 0 "the longest tap" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/tap.sqlite" --seconds 0.1 \
  --quiet --tap 1e9 --tap 0
# Values out of range are named as written, with the range, whatever their size.
expect_exit 2 "seed too large" "$KICKCHAIN" run --seed 99999999999999999999
expect_output "^--seed: expected a whole number from 0 to 4294967295, got \"99999999999999999999\"$" "$WORK/err" "the seed's range"
expect_exit 2 "fps that is not a number" "$KICKCHAIN" run --fps abc
expect_output "^--fps: expected a whole number from 1 to 1000, got \"abc\"$" "$WORK/err" "the fps range"
expect_exit 2 "an endless habit" "$KICKCHAIN" run --player-reaction 1e400
expect_output "^--player-reaction: expected a number of seconds from 0 to 1000000000, got \"1e400\"$" "$WORK/err" "habits are finite"
expect_exit 2 "frames too many" "$KICKCHAIN" play --frames 99999999999999999999
expect_output "^--frames: expected a whole number from 1 to 2147483647" "$WORK/err" "the frames range"
expect_exit 2 "balance seconds" "$KICKCHAIN" balance --seconds 0 --out "$WORK/none"
expect_output "^--seconds: expected a number of game seconds from 1 to " "$WORK/err" "the sweep's seconds range"
checks=$((checks + 1))
if grep -qE "[0-9]{40}" "$WORK/err"; then echo "FAIL: a bound of many digits"; failures=$((failures + 1)); fi
expect_exit 2 "bad call" "$KICKCHAIN" run --call 12.5:LevelController
expect_exit 2 "bad call time" "$KICKCHAIN" run --call abc:LevelController:LevelController.WinLevel
expect_exit 2 "balance without an output folder" "$KICKCHAIN" balance --runs 2
expect_output "out DIR is required" "$WORK/err" "the missing folder is named"
expect_exit 2 "balance with no runs" "$KICKCHAIN" balance --runs 0 --out "$WORK/balance"
expect_exit 2 "balance with bad content" "$KICKCHAIN" balance --runs 1 --content "$WORK/nowhere" --out "$WORK/balance"
expect_output "cannot be played" "$WORK/err" "bad content is refused before any run"
expect_exit 2 "balance seeds past the largest" "$KICKCHAIN" balance --runs 3 --seed-from 4294967295 --out "$WORK/balance"
expect_exit 2 "merge of a missing shard" "$KICKCHAIN" balance merge "$WORK/no-shard" --out "$WORK/merged"
expect_exit 2 "merge of no shards" "$KICKCHAIN" balance merge --out "$WORK/merged"
expect_output "^kickchain balance merge: needs the output folders of the shards to merge, such as: kickchain balance merge sweep-1 sweep-2 --out merged" \
  "$WORK/err" "merge says what it needs, with an example"
expect_exit 2 "merge without an output folder" "$KICKCHAIN" balance merge "$WORK"
expect_output "^kickchain balance merge: needs --out DIR" "$WORK/err" "merge names the missing output folder"

expect_exit 0 "run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/prefs.sqlite" --seconds 5 --quiet
for key in "game seconds" "wall seconds" "levels won" "goals" "misses" "saves" "balls" "balls in flight" "gold" "level index" \
           "force level" "accuracy level" "partner level"; do
  expect_output "^$key: " "$WORK/out" "summary has $key"
done
expect_output "^game seconds: 5$" "$WORK/out" "five game seconds played"
# Whole numbers in any form their check accepts; a time too short for a frame plays one frame.
expect_exit 0 "fps and seed written with exponents" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --quiet \
  --seconds 0.01 --fps 1e3 --seed 1e9
expect_output "^game seconds: 0.01$" "$WORK/out" "--fps 1e3 plays a thousand frames a second"
for seed in 1e9 1000000000; do
  expect_exit 0 "seed $seed" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --quiet --seconds 30 --seed "$seed"
  grep -v "^wall seconds" "$WORK/out" >"$WORK/seed-$seed"
done
checks=$((checks + 1))
if ! cmp -s "$WORK/seed-1e9" "$WORK/seed-1000000000"; then echo "FAIL: --seed 1e9 plays another game than --seed 1000000000"; failures=$((failures + 1)); fi
expect_exit 0 "a time shorter than a frame" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --quiet --seconds 1e-320
expect_output "^game seconds: 0.0166667$" "$WORK/out" "a time above 0 plays at least one frame"

# The level flow of the shipped content, traced: announcement, start after the delay, inputs.
expect_exit 0 "traced run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/flow.sqlite" --seconds 6 \
  --trace --tap 3 --player idle
expect_output "^\[0\.017\] LevelInitialized levelIndex=0 tutorialSequenceLength=2" "$WORK/out" "the first level is announced on the first frame"
expect_output "^\[0\.017\] LevelProgressChanged 0/18" "$WORK/out" "its progress follows"
expect_output "^\[2\.017\] LevelStarted" "$WORK/out" "it starts after its delay"
expect_output "^\[3\.800\] InputReceived" "$WORK/out" "a tap at 3 s gives an input 0.8 s later"
expect_output "^Auto input registered: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$" "$WORK/err" "the automatic stream logs its inputs"

# The effects of a goal, traced: the wired shake and coin burst, the shake's end, the burst's end
# pulsing the gold counter; and a designer button of the shaker run by --call.
expect_exit 0 "traced effects" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/effects.sqlite" --seconds 12 \
  --trace --player idle --call 1.5:CameraShaker:D_CameraShaker.ShakeForTest
expect_output "^\[1\.5[0-9]+\] D_CameraShaker on CameraShaker: shaking, trauma 0\.2$" "$WORK/out" "the shaker's test button holds its shake"
expect_output "^\[[0-9.]+\] wired CameraShaker D_CameraShaker\.AddLimitedShake 0\.45$" "$WORK/out" "a goal shakes the camera"
expect_output "^\[[0-9.]+\] wired Canvas/LevelPanel/CoinBurst UI_BurstController\.Burst 0$" "$WORK/out" "a goal bursts coins"
expect_output "^\[[0-9.]+\] D_CameraShaker on CameraShaker: at rest$" "$WORK/out" "the shake comes to rest"
expect_output "^\[[0-9.]+\] wired Canvas/LevelPanel/Gold ScaleController\.ChangeScale$" "$WORK/out" "the burst's end pulses the counter"

# Two runs on one preference file: the second resumes the gold of the first.
for run in 1 2; do
  expect_exit 0 "gold run $run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/gold.sqlite" \
    --seconds 2 --quiet --player idle --call 1:GameStatsController:GameStatsController.AddGoldTest
done
expect_output "^gold: 200$" "$WORK/out" "the second run starts from the first run's gold"
expect_exit 0 "win" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/gold.sqlite" --seconds 2 --quiet --player idle \
  --call 1:LevelController:LevelController.WinLevel --call 1.5:LevelController:LevelController.ResetLevelState
expect_output "^levels won: 1$" "$WORK/out" "WinLevel wins the level"
expect_output "^gold: 0$" "$WORK/out" "a won level resets the gold"
expect_exit 2 "call of an unknown object" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/gold.sqlite" \
  --seconds 1 --call 1:Nowhere:LevelController.WinLevel
expect_output "Nowhere" "$WORK/err" "the refused call is named"
expect_exit 2 "content that is not there" "$KICKCHAIN" run --content "$WORK/no-content" --prefs "$WORK/gold.sqlite" --seconds 1

# validate: the shipped content is clean; broken content gives every error and exit 2.
expect_exit 0 "validate shipped content" "$KICKCHAIN" validate --content "$SOURCE_DIR/content"
expect_output "^ok$" "$WORK/out" "validate prints ok"
expect_output "^templates: [1-9]" "$WORK/out" "validate counts templates"
mkdir -p "$WORK/broken/scenes" "$WORK/broken/assets"
printf '{"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]}' >"$WORK/broken/scenes/main.json"
printf '{"type": "KickData", "initialArcHeight": "high"' >"$WORK/broken/assets/kick.json"
expect_exit 2 "validate broken content" "$KICKCHAIN" validate --content "$WORK/broken"
expect_output "scenes/main.json.*NoSuchType" "$WORK/err" "validate names the unknown type and its file"
expect_output "assets/kick.json" "$WORK/err" "validate reports every broken file"
expect_exit 2 "validate missing folder" "$KICKCHAIN" validate --content "$WORK/nowhere"
# A price that would pay the buyer (or overflow the gold count) is refused with its place.
cp -r "$SOURCE_DIR/content" "$WORK/prices"
# The second and third entries' prices, whatever the shipped table asks.
perl -pi -e 's/("price": )\d+\}/++$n == 2 ? "${1}-12.7}" : $n == 3 ? "${1}3e9}" : $&/ge' "$WORK/prices/assets/upgrades/level1_force.json"
expect_exit 2 "validate a negative price" "$KICKCHAIN" validate --content "$WORK/prices"
expect_output "assets/upgrades/level1_force.json.*/elements/1/price.*price -12.7 would pay the buyer" "$WORK/err" \
  "the negative price is named with its place"
expect_output "assets/upgrades/level1_force.json.*/elements/2/price.*price 3000000000 is beyond the 32-bit gold count" \
  "$WORK/err" "the price beyond the gold count"

# Content that loads but would not play is refused the same way by validate, run and play,
# every error named, whatever --quiet says, and no preference file is made.
cp -r "$SOURCE_DIR/content" "$WORK/unplayable"
sed -i 's/"scoreRequirement": 18/"scoreRequirement": 0/' "$WORK/unplayable/templates/level_1.json"
sed -i 's/{"data": 3, "price": -1}/{"data": 9, "price": -1}/' "$WORK/unplayable/assets/upgrades/level1_partner.json"
sed -i 's/"fireTrailLevelRequirement": 5/"fireTrailLevelRequirement": 7/' "$WORK/unplayable/templates/kicking/ball.json"
expect_exit 2 "validate unplayable content" "$KICKCHAIN" validate --content "$WORK/unplayable"
expect_output "unplayable/templates/level_1.json:3:[0-9]+: /components/0/scoreRequirement: expected at least 1 goal, got 0" \
  "$WORK/err" "validate names the score requirement"
expect_output "unplayable/assets/upgrades/level1_partner.json:.*/elements/2/data: a partner count of 9 needs 10 kickers" \
  "$WORK/err" "validate names the partner row"
expect_output "warning: .*fireTrailLevelRequirement" "$WORK/err" "validate also prints the warning"
expect_exit 2 "run unplayable content" "$KICKCHAIN" run --content "$WORK/unplayable" --prefs "$WORK/unplayable.sqlite" --quiet
expect_output "scoreRequirement: expected at least 1 goal" "$WORK/err" "run --quiet prints the first error"
expect_output "a partner count of 9 needs 10 kickers" "$WORK/err" "run --quiet prints the second error"
checks=$((checks + 1))
if [ -e "$WORK/unplayable.sqlite" ]; then echo "FAIL: refused content made a preference file"; failures=$((failures + 1)); fi
expect_exit 2 "play unplayable content" "$KICKCHAIN" play --content "$WORK/unplayable" --prefs "$WORK/unplayable.sqlite"
expect_output "a partner count of 9 needs 10 kickers" "$WORK/err" "play prints the errors"
cp -r "$SOURCE_DIR/content" "$WORK/warned"
sed -i 's/"fireTrailLevelRequirement": 5/"fireTrailLevelRequirement": 7/' "$WORK/warned/templates/kicking/ball.json"
expect_exit 0 "run content with a warning quietly" "$KICKCHAIN" run --content "$WORK/warned" --prefs "$WORK/q.sqlite" --seconds 1 --quiet
expect_output "warning: .*fireTrailLevelRequirement" "$WORK/err" "warnings reach stderr with --quiet"

# A resumed run says so; --fresh reads and writes no file.
expect_exit 0 "resumed run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/gold.sqlite" --seconds 1 --player idle
expect_output "^resuming from .*gold.sqlite: level index [0-9]+, gold [0-9]+, force level 0, accuracy level 0, partner level 0" \
  "$WORK/err" "the resume line"
before="$(md5sum <"$WORK/gold.sqlite")"
expect_exit 0 "fresh run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/gold.sqlite" --seconds 2 --player idle \
  --call 1:GameStatsController:GameStatsController.AddGoldTest --fresh
expect_output "^gold: 100$" "$WORK/out" "a fresh run starts from nothing"
checks=$((checks + 1))
if grep -q "^resuming" "$WORK/err" || [ "$(md5sum <"$WORK/gold.sqlite")" != "$before" ]; then
  echo "FAIL: --fresh read or changed the preference file"; failures=$((failures + 1))
fi
expect_exit 0 "fresh run without a file" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/never.sqlite" --seconds 1 --fresh --quiet
checks=$((checks + 1))
if [ -e "$WORK/never.sqlite" ]; then echo "FAIL: --fresh made a preference file"; failures=$((failures + 1)); fi

# Without a display, play says so in one line and ends.
expect_exit 1 "play without a display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$KICKCHAIN" play --content "$SOURCE_DIR/content" --fresh
expect_output "^kickchain play: no display to open a window on" "$WORK/err" "the missing display is named"
expect_output "SDL_VIDEODRIVER=offscreen play --frames N --screenshot FILE draws without one" "$WORK/err" \
  "the offscreen driver is named"
checks=$((checks + 1))
# The content's own warnings (steps a level cannot pay for, until the tables are retuned) aside.
if [ "$(grep -vc ": warning: " "$WORK/err")" -ne 1 ]; then echo "FAIL: play without a display printed more than one line"; failures=$((failures + 1)); fi

# --trace follows each ball: kicks by kicker and kind, misses, and the upgrade bought.
expect_exit 0 "traced play" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --seconds 40 --trace --quiet
expect_output "^\[[0-9.]+\] Kick Level/Kickers/Kicker 0 foot pass$" "$WORK/out" "the trace names a foot pass and its kicker"
expect_output "^\[[0-9.]+\] Kick Level/Kickers/Kicker [0-9]+ shot$" "$WORK/out" "the trace names a shot"
expect_output "^\[[0-9.]+\] Miss Balls/" "$WORK/out" "the trace names a miss"
expect_output "^\[[0-9.]+\] UpgradeBought (Force|Accuracy|Partner) level=1 gold=[0-9]+$" "$WORK/out" "the trace names the upgrade bought"

# types: the registry's own reference.
expect_exit 0 "types" "$KICKCHAIN" types
expect_output "^component Level$" "$WORK/out" "types lists the Level component"
expect_output "^  scoreRequirement: whole number = 5$" "$WORK/out" "with its fields, kinds and defaults"
expect_output "^  operation ChangeScale\(\)$" "$WORK/out" "the operations wired events may call"
expect_output "^  button WinLevel$" "$WORK/out" "and the designer buttons"
expect_output "^asset UpgradeValueStorage$" "$WORK/out" "types lists the asset types"

# Without --quiet the log shows the level flow.
expect_exit 0 "run with log" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/flow.sqlite" --seconds 4 --player idle
expect_output "^\[[0-9.]+\] level 1 announced$" "$WORK/err" "the log shows the level announced"
expect_output "^\[2\.[0-9]+\] level 1 started$" "$WORK/err" "the log shows the level started after its delay"
expect_output "^Auto input registered: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$" "$WORK/err" "the automatic input's line"
# Off a terminal the progress line comes once a minute of game time, with the figures of then.
expect_exit 0 "run with progress" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/progress.sqlite" --seconds 61
expect_output "^progress: 60 s, levels won [0-9]+, goals [1-9][0-9]*, misses [0-9]+, gold [0-9]+$" "$WORK/err" "the progress line at a minute"

# A disk that fills during the run (a file size limit stands in for it): the run goes on and says
# when saves stopped, at the moment and again at the end, whatever --quiet says.
for quiet in "" --quiet; do
  rm -f "$WORK/full.sqlite"
  expect_exit 0 "run on a full disk $quiet" bash -c "trap '' XFSZ; ulimit -f 64; exec \"\$0\" \"\$@\"" "$KICKCHAIN" run \
    --content "$SOURCE_DIR/content" --prefs "$WORK/full.sqlite" --seconds 120 $quiet
  expect_output "^error: Preference file '$WORK/full.sqlite' stopped taking saves at [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} \(.+\); keeping preferences in memory for the rest of this run$" \
    "$WORK/err" "the moment saves stopped $quiet"
  expect_output "^error: Saves to preference file '$WORK/full.sqlite' stopped at [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} \(.+\); what this run changed after that is not saved$" \
    "$WORK/err" "the end of the run says it again $quiet"
  expect_output "^levels won: [1-9]" "$WORK/out" "the run played on $quiet"
done

# --quiet leaves out the log's info lines, never its errors: one kind of error line a row, each
# from a small fault (a damaged preference file, a tween of negative length, a defender without
# its animator, a prototype actor without a shape to colour).
printf 'text, not a database, long enough to be read as the start of one .............................' \
  >"$WORK/damaged.sqlite"
cp -r "$SOURCE_DIR/content" "$WORK/tween-fault"
sed -i 's/"scaleMultiplier": 1.25, "transitionDuration": 0.3/"scaleMultiplier": 1.25, "transitionDuration": -1/' \
  "$WORK/tween-fault/scenes/main.json"
cp -r "$SOURCE_DIR/content" "$WORK/defender-fault"
perl -0pi -e 's/^  \{\s*"type": "Animator",.*?\n  \},\n//sm' "$WORK/defender-fault/templates/opponents/defender.json"
cp -r "$SOURCE_DIR/content" "$WORK/actor-fault"
sed -i 's/{"type": "Shape", "kind": "Box", "size": \[0.5, 0.3, 0.32\], "color": "#f4f4f4"},//' "$WORK/actor-fault/scenes/prototype.json"
quiet_errors=(
  "preference file|--content $SOURCE_DIR/content --prefs $WORK/damaged.sqlite --seconds 1|^error: Preference file '$WORK/damaged.sqlite' is damaged .*moved it to '$WORK/damaged.sqlite.corrupt-1' and started with no saved values$"
  "content|--content $WORK/tween-fault --fresh --seconds 20|^error: Tweens: a tween's duration must be a finite number of seconds of at least 0, got -0.5; it plays as 0$"
  "opponents|--content $WORK/defender-fault --fresh --seconds 2|^error: EnemyDefenderController on \"Level/Defenders/Defender 0\": the object has no Animator"
  "prototyping|--content $WORK/actor-fault --fresh --scene prototype --seconds 3 --key 1:Space --key 2:Space|^error: D_PrototypeActor at Cube: Recolour found no shape, image or label$"
)
for row in "${quiet_errors[@]}"; do
  IFS='|' read -r what arguments pattern <<<"$row"
  # shellcheck disable=SC2086 # the arguments are words without spaces
  expect_exit 0 "quiet run with a $what fault" "$KICKCHAIN" run $arguments --quiet
  expect_output "$pattern" "$WORK/err" "the $what error reaches stderr with --quiet"
  checks=$((checks + 1))
  if grep -qE "^(\[[0-9.]+\] level|Auto input registered|progress:|Step [0-9])" "$WORK/err"; then
    echo "FAIL: quiet run with a $what fault printed info lines"; failures=$((failures + 1))
  fi
done

# Only a regular file (or a path where nothing is yet) can be the save: anything else is refused
# at once with one line, before the content is read; an empty --prefs is no file name.
mkfifo "$WORK/fifo"
mkdir -p "$WORK/prefs-folder"
for command in run play; do
  more=()
  [ "$command" = run ] && more=(--seconds 1)
  for bad in "$WORK/fifo:a FIFO \\(a named pipe\\), not a regular file" "/dev/null:a device, not a regular file" \
             "$WORK/prefs-folder:a folder, not a file"; do
    file="${bad%%:*}"
    expect_exit 2 "$command --prefs ${file##*/}" timeout 20 "$KICKCHAIN" "$command" --content "$SOURCE_DIR/content" \
      --prefs "$file" "${more[@]}"
    expect_output "^kickchain $command: --prefs '$file': it is ${bad#*:}$" "$WORK/err" "$command names what ${file##*/} is"
    checks=$((checks + 1))
    if [ "$(wc -l <"$WORK/err")" -ne 1 ]; then echo "FAIL: $command --prefs ${file##*/} printed more than one line"; failures=$((failures + 1)); fi
  done
  expect_exit 2 "$command --prefs ''" "$KICKCHAIN" "$command" --content "$SOURCE_DIR/content" --prefs '' "${more[@]}"
  expect_output "^--prefs: expected a file name, got an empty one$" "$WORK/err" "$command refuses an empty file name"
done

# The window: its arguments and content are checked before any window opens.
if ! "$KICKCHAIN" play --content "$WORK/nowhere" --prefs "$WORK/play.sqlite" 2>&1 | grep -q "this build has no window"; then
  expect_exit 2 "play with a bad size" "$KICKCHAIN" play --size 540by960
  expect_output "^kickchain play: --size expects WIDTHxHEIGHT in pixels.*got \"540by960\"$" "$WORK/err" "the bad size is named"
  expect_exit 2 "play with a zero size" "$KICKCHAIN" play --size 0x960
  expect_exit 2 "play screenshot without frames" "$KICKCHAIN" play --screenshot "$WORK/shot.png"
  expect_output "needs --frames" "$WORK/err" "the missing frame count is named"
  expect_exit 2 "play broken content" "$KICKCHAIN" play --content "$WORK/broken" --prefs "$WORK/play.sqlite"
  expect_output "cannot be played" "$WORK/err" "play names the content it refuses"
  expect_exit 2 "play a misspelt scene" "$KICKCHAIN" play --content "$SOURCE_DIR/content" --fresh --scene mian
  expect_output "^kickchain play: --scene \"mian\": .*\(the scenes there: main, prototype\)$" "$WORK/err" \
    "play lists the scenes there are"
  # A screenshot of the shipped content at a chosen size, where an OpenGL context can be made.
  SDL_VIDEODRIVER=offscreen "$KICKCHAIN" play --content "$SOURCE_DIR/content" --prefs "$WORK/play.sqlite" \
    --size 640x400 --frames 5 --screenshot "$WORK/shot.png" >"$WORK/out" 2>"$WORK/err"
  code=$?
  if [ "$code" -eq 1 ] && grep -q "OpenGL\|video\|window" "$WORK/err"; then
    echo "skip: play screenshot (no OpenGL here: $(head -1 "$WORK/err"))"
  else
    checks=$((checks + 1))
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    size="$(od -An -tu1 -j16 -N8 "$WORK/shot.png" 2>/dev/null | awk '{print ($3*256+$4) "x" ($7*256+$8)}')"
    if [ "$code" -ne 0 ] || [ "$size" != "640x400" ]; then
      echo "FAIL: play screenshot: exit $code, picture $size, expected 640x400"
      failures=$((failures + 1))
    fi
  fi
fi

# Another scene, stepped by keys through the keyboard.
expect_exit 2 "a key without a name" "$KICKCHAIN" run --key 1:Spac
expect_output 'no key named "Spac"' "$WORK/err" "the unknown key is named"
expect_exit 2 "a key at no time" "$KICKCHAIN" run --key nan:Space
expect_exit 2 "a scene that is not there" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/scene.sqlite" \
  --scene nowhere --seconds 1
expect_output "scenes/nowhere.json" "$WORK/err" "the missing scene is named"
expect_exit 2 "a misspelt scene" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --scene mian --seconds 1
expect_output "^kickchain run: --scene \"mian\": content \"$SOURCE_DIR/content\" has no scenes/mian.json \(the scenes there: main, prototype\)$" \
  "$WORK/err" "the scenes there are listed"
expect_exit 2 "a scene one letter off" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --scene protoype --seconds 1
expect_output "\(did you mean \"prototype\"\? the scenes there: main, prototype\)$" "$WORK/err" "the nearest scene is suggested"
expect_exit 2 "a scene outside scenes/" "$KICKCHAIN" run --scene ../main
expect_exit 0 "the prototype scene" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --prefs "$WORK/scene.sqlite" \
  --scene prototype --seconds 6 --key 1:Space --key 2:Space --key 3:Space
expect_output "^Step 3: " "$WORK/err" "the keys step the prototype's script"
expect_output "^Trigger at Prototyper was switched from space_trigger to timer_trigger$" "$WORK/err" \
  "the third step hands over to the timer"
expect_output "^Step 4: " "$WORK/err" "the timer plays on"

# A recorded run replays; an edited recording is refused at the first frame it shows, and a
# recording that is missing, cut short or cannot be written is bad input.
expect_exit 0 "a recorded run" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh --seconds 10 --seed 4 --quiet \
  --record "$WORK/play.kcrec"
expect_exit 0 "its replay" "$KICKCHAIN" replay "$WORK/play.kcrec" --content "$SOURCE_DIR/content"
expect_output "^replay matches: 600 frames \(10.000 s of game time\), 5 states and the summary$" "$WORK/out" \
  "the replay says what matched"
sed 's/ gold=\([0-9]*\) / gold=9\1 /' "$WORK/play.kcrec" >"$WORK/edited.kcrec"
expect_exit 1 "an edited recording" "$KICKCHAIN" replay "$WORK/edited.kcrec" --content "$SOURCE_DIR/content"
expect_output "edited.kcrec: frame 120 \(2.000 s of game time, line [0-9]+\): the state differs: gold 9[0-9]* recorded" \
  "$WORK/err" "the first frame that differs is named, and what differs"
expect_exit 2 "a recording that is not there" "$KICKCHAIN" replay "$WORK/none.kcrec"
expect_output "none.kcrec cannot be read" "$WORK/err" "the missing recording is named"
head -n 9 "$WORK/play.kcrec" >"$WORK/cut.kcrec"
expect_exit 2 "a recording cut short" "$KICKCHAIN" replay "$WORK/cut.kcrec" --content "$SOURCE_DIR/content"
expect_output "cut.kcrec line 9: the recording has no \"end frame N\" line" "$WORK/err" "the cut is named"
expect_exit 2 "a recording that cannot be written" "$KICKCHAIN" run --content "$SOURCE_DIR/content" --fresh \
  --seconds 1 --record "$WORK/no/such/folder/play.kcrec"
expect_output "record .*/no/such/folder/play.kcrec: the file cannot be written" "$WORK/err" "the file is named"

echo "kickchain_cli: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
