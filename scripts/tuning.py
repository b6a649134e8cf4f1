#!/usr/bin/env python3
"""The shipped content's tuning figures and claims, from one fixed-seed balance sweep.

Usage:
  tuning.py update KICKCHAIN CONTENT_DIR SWEEP_DIR README   play, write README's block, check the claims
  tuning.py play KICKCHAIN CONTENT_DIR SWEEP_DIR            the sweep (both players) and validate's warnings
  tuning.py claims SWEEP_DIR                                each claim on the sweep: holds or fails
  tuning.py readme SWEEP_DIR README [--check]               writes README's block (--check: compares)

`make tuning` runs `update`. SWEEP_DIR holds what `play` writes: summary.json and idle/summary.json
of `kickchain balance --player both`, and validate.txt, the warnings of `kickchain validate`.
Exit 0 when every claim holds (and with --check, README's block is the one written now), 1 when
not, 2 on bad arguments or an unreadable sweep.
"""
import json
import os
import subprocess
import sys
import textwrap

# The sweep every figure and claim comes from; change it here only.
SWEEP_ARGS = ["--runs", "32", "--seconds", "1800", "--seed-from", "1", "--player", "both"]

# The levels the claims speak of: one per template of the level list, up to this many.
MAX_LEVELS = 8
# An accuracy step counts in a goal-rate comparison from this many shots.
MIN_SHOTS = 30
# "In most runs": the share of the runs of a level that saw a thing.
MOST_RUNS = 0.5
LEVEL_1_START_RATE = 0.40
LEVEL_1_TIME = (30.0, 90.0)

BEGIN = "<!-- tuning figures: begin (written by `make tuning`, checked by the test tuning_readme) -->"
END = "<!-- tuning figures: end -->"
UPDATE_COMMAND = "make tuning"


class BadSweep(Exception):
    pass


class Sweep:
    """One sweep's figures: the automatic player's and the idle player's summaries, validate's warnings."""

    def __init__(self, auto, idle, warnings):
        self.auto = auto
        self.idle = idle
        self.warnings = warnings
        self.levels = shipped_levels(auto)

    @staticmethod
    def read(folder):
        def load(path):
            try:
                with open(path) as f:
                    return json.load(f)
            except (OSError, ValueError) as e:
                raise BadSweep("%s: %s" % (path, e))

        auto = load(os.path.join(folder, "summary.json"))
        idle = load(os.path.join(folder, "idle", "summary.json"))
        try:
            with open(os.path.join(folder, "validate.txt")) as f:
                warnings = f.read().splitlines()
        except OSError as e:
            raise BadSweep("%s: %s" % (os.path.join(folder, "validate.txt"), e))
        for summary, name in ((auto, "summary.json"), (idle, "idle/summary.json")):
            if not isinstance(summary.get("levels"), list) or not summary["levels"]:
                raise BadSweep("%s: no levels" % os.path.join(folder, name))
        return Sweep(auto, idle, warnings)


def shipped_levels(summary):
    """Levels 1 to N, one per template of the level list (until a template comes again), N <= MAX_LEVELS."""
    levels, templates = [], set()
    for level in sorted(summary["levels"], key=lambda l: l["level"]):
        if level["template_index"] in templates or len(levels) == MAX_LEVELS:
            break
        templates.add(level["template_index"])
        levels.append(level)
    return levels


def template_name(level):
    path = level.get("template") or ""
    return path.rsplit("/", 1)[-1] if path else "template %d" % (level["template_index"] + 1)


def level_name(level):
    return "level %d · %s" % (level["level"], template_name(level))


def percent(rate):
    return "%.1f%%" % (rate * 100)


def seconds(value):
    return "%.1f s" % value


def wins(level):
    return "%d of %d" % (level["won"], level["played"])


def counted_rates(level):
    """(HUD accuracy level, rate, shots) of each accuracy step with MIN_SHOTS shots or more, in order."""
    steps = sorted(level["goal_rate_by_accuracy_level"].items(), key=lambda item: int(item[0]))
    return [(int(a) + 1, r["rate"], r["shots"]) for a, r in steps if r["shots"] >= MIN_SHOTS]


# --- The claims: each a function of the sweep giving its figures and its failures (none: it holds).


def level_1_starting_accuracy(sweep):
    level = sweep.levels[0]
    rates = level["goal_rate_by_accuracy_level"]
    if not rates:
        return "no shots", [level_name(level) + ": no shots"]
    lowest = min(rates, key=int)
    rate = rates[lowest]
    figure = "%s (%d of %d shots at Accuracy %d)" % (
        percent(rate["rate"]),
        rate["goals"],
        rate["shots"],
        int(lowest) + 1,
    )
    failures = (
        []
        if rate["rate"] >= LEVEL_1_START_RATE
        else ["%s: %s, under %s" % (level_name(level), figure, percent(LEVEL_1_START_RATE))]
    )
    return figure, failures


def goal_rate_rises(sweep):
    figures, failures = [], []
    for level in sweep.levels:
        steps = counted_rates(level)
        figures.append("level %d: %s" % (level["level"], ", ".join(percent(rate) for _, rate, _ in steps)))
        for (a, rate, _), (b, next_rate, _) in zip(steps, steps[1:]):
            if next_rate <= rate:
                failures.append(
                    "%s: Accuracy %d scores %s, Accuracy %d %s"
                    % (level_name(level), b, percent(next_rate), a, percent(rate))
                )
    return "; ".join(figures), failures


def time_to_win_rises(sweep):
    failures = []
    for level in sweep.levels:
        if level["won"] == 0:
            failures.append("%s: never won (0 of %d)" % (level_name(level), level["played"]))
    for before, after in zip(sweep.levels, sweep.levels[1:]):
        if (
            before["won"]
            and after["won"]
            and after["time_to_win"]["median"] <= before["time_to_win"]["median"]
        ):
            failures.append(
                "%s: %s, not above level %d's %s"
                % (
                    level_name(after),
                    seconds(after["time_to_win"]["median"]),
                    before["level"],
                    seconds(before["time_to_win"]["median"]),
                )
            )
    figure = ", ".join(seconds(l["time_to_win"]["median"]) if l["won"] else "not won" for l in sweep.levels)
    return "levels 1 to %d: %s" % (len(sweep.levels), figure), failures


def level_1_time(sweep):
    level = sweep.levels[0]
    low, high = LEVEL_1_TIME
    median = level["time_to_win"]["median"]
    figure = "%s (won in %s runs)" % (seconds(median), wins(level))
    if level["won"] * 2 <= level["played"]:
        return figure, ["%s: won in only %s runs" % (level_name(level), wins(level))]
    if not low <= median <= high:
        return figure, ["%s: median %s, outside %g to %g s" % (level_name(level), seconds(median), low, high)]
    return figure, []


def idle_wins_level_1(sweep):
    level = next((l for l in sweep.idle["levels"] if l["level"] == 1), None)
    if level is None:
        return "not played", ["level 1: the idle player did not play it"]
    figure = "in %s runs, median %s" % (wins(level), seconds(level["time_to_win"]["median"]))
    failures = (
        []
        if level["won"] == level["played"]
        else ["%s: the idle player won it in only %s runs" % (level_name(level), wins(level))]
    )
    return figure, failures


def trail_share(level, trail):
    share = level["seen"].get("trail " + trail)
    return share["share"] if share else None


def smoke_trail_seen(sweep):
    failures, figures = [], []
    for level in sweep.levels:
        share = trail_share(level, "smoke")
        figures.append("level %d: %s" % (level["level"], "-" if share is None else percent(share)))
        if share is None or share < MOST_RUNS:
            failures.append(
                "%s: smoke trail %s"
                % (
                    level_name(level),
                    "not in the level" if share is None else "seen in %s of runs" % percent(share),
                )
            )
    return ", ".join(figures), failures


def fire_trail_seen(sweep):
    shares = [trail_share(level, "fire") for level in sweep.levels]
    seen = [level for level, share in zip(sweep.levels, shares) if share is not None and share >= MOST_RUNS]
    figure = "on %d of %d levels (%s)" % (
        len(seen),
        len(sweep.levels),
        ", ".join(
            "level %d: %s" % (l["level"], "-" if s is None else percent(s))
            for l, s in zip(sweep.levels, shares)
        ),
    )
    failures = (
        []
        if len(seen) * 2 >= len(sweep.levels)
        else ["levels 1 to %d: fire trail seen in most runs on only %d" % (len(sweep.levels), len(seen))]
    )
    return figure, failures


REACTIONS = ("knock-down", "stagger", "ragdoll")


def reactions_and_popups(level):
    return [
        (what, share)
        for what, share in sorted(level["seen"].items())
        if what in REACTIONS or what.startswith("target ")
    ]


def reactions_seen(sweep):
    failures, figures = [], []
    for level in sweep.levels:
        things = reactions_and_popups(level)
        figures.append(
            "level %d: %s"
            % (
                level["level"],
                ", ".join("%s %s" % (what, percent(share["share"])) for what, share in things) or "-",
            )
        )
        for what, share in things:
            if share["share"] < MOST_RUNS:
                failures.append(
                    "%s: %s seen in %d of %d runs" % (level_name(level), what, share["runs"], share["of"])
                )
    return "; ".join(figures), failures


def is_reach_warning(line):
    return "warning:" in line and " pays at most " in line and " before its win " in line


def no_reach_warnings(sweep):
    reach = [line for line in sweep.warnings if is_reach_warning(line)]
    return "%d reach warnings" % len(reach), reach


# Every claim the shipped content is tuned to meet: name, statement, check.
CLAIMS = [
    (
        "level-1-start-rate",
        "level 1 at the starting accuracy scores at least %d%% of its shots"
        % round(LEVEL_1_START_RATE * 100),
        level_1_starting_accuracy,
    ),
    (
        "goal-rate-rises",
        "on each level the goal rate rises with every accuracy step (steps of %d shots or more)" % MIN_SHOTS,
        goal_rate_rises,
    ),
    ("time-to-win-rises", "the median time to win rises level over level", time_to_win_rises),
    ("level-1-time", "the automatic player wins level 1 in %g to %g s (median)" % LEVEL_1_TIME, level_1_time),
    ("idle-wins-level-1", "an idle player still wins level 1, in every run", idle_wins_level_1),
    ("smoke-trail-seen", "the smoke trail is seen on every level in most runs", smoke_trail_seen),
    (
        "fire-trail-seen",
        "the fire trail is seen on at least half of the levels in most runs",
        fire_trail_seen,
    ),
    (
        "reactions-seen",
        "each opponent reaction and target popup a level holds is seen in most runs of that level",
        reactions_seen,
    ),
    (
        "no-reach-warnings",
        "`kickchain validate` gives no reach warnings (a step a level's gold cannot buy)",
        no_reach_warnings,
    ),
]


def evaluate(sweep):
    """(name, statement, figure, failures) of every claim."""
    return [(name, statement) + check(sweep) for name, statement, check in CLAIMS]


def print_claims(results):
    failed = [r for r in results if r[3]]
    for name, statement, figure, failures in results:
        print("%s  %s: %s: %s" % ("fails" if failures else "holds", name, statement, figure))
        for failure in failures:
            print("         %s" % failure)
    print(
        "tuning: %d of %d claims hold%s"
        % (
            len(results) - len(failed),
            len(results),
            "; failing: " + ", ".join(r[0] for r in failed) if failed else "",
        )
    )
    if failed:
        print(
            "tuning: the content does not meet the claims it is tuned to (CLAIMS in scripts/tuning.py); "
            "retune it, then `%s` writes README's figures" % UPDATE_COMMAND
        )
    return 1 if failed else 0


# --- README's block.


def hud(value):
    value += 1
    return "%d" % value if value == int(value) else "%.1f" % value


def level_row(level, idle):
    time = (
        "%s (%s)" % (seconds(level["time_to_win"]["median"]), wins(level))
        if level["won"]
        else "not won (%s)" % wins(level)
    )
    idle_time = "-"
    if idle:
        idle_time = (
            "%s (%s)" % (seconds(idle["time_to_win"]["median"]), wins(idle))
            if idle["won"]
            else "not won (%s)" % wins(idle)
        )
    steps = sorted(level["goal_rate_by_accuracy_level"].items(), key=lambda item: int(item[0]))
    rates = ", ".join("%d: %s (%d)" % (int(a) + 1, percent(r["rate"]), r["shots"]) for a, r in steps)
    at_win = level["upgrade_levels_at_win"]
    upgrades = (
        ", ".join(hud(at_win[stat]["median"]) for stat in ("force", "accuracy", "partner"))
        if level["won"]
        else "-"
    )
    trails = ", ".join(
        "-" if trail_share(level, t) is None else percent(trail_share(level, t)) for t in ("smoke", "fire")
    )
    seen = (
        ", ".join("%s %s" % (what, percent(share["share"])) for what, share in reactions_and_popups(level))
        or "-"
    )
    return "| %d | %s | %s | %s | %s | %s | %s | %s |" % (
        level["level"],
        template_name(level),
        time,
        idle_time,
        rates,
        upgrades,
        trails,
        seen,
    )


def wrapped(text, indent=""):
    return textwrap.fill(
        text, width=100, subsequent_indent=indent, break_on_hyphens=False, break_long_words=False
    )


def readme_block(sweep, results):
    idle = {l["level"]: l for l in sweep.idle["levels"]}
    about = (
        "`%s` plays `kickchain balance %s` on the shipped content and writes what follows. Levels 1 to %d "
        "are made from the templates of the level list, one each (at most %d; the levels after them repeat "
        "them). Upgrade and Accuracy levels are numbered as the HUD shows them; a share is of the runs that "
        "played the level." % (UPDATE_COMMAND, " ".join(SWEEP_ARGS), len(sweep.levels), MAX_LEVELS)
    )
    lines = [
        BEGIN,
        wrapped(about),
        "",
        "| level | template | time to win: median (wins) | idle player | goal rate by Accuracy level (shots) "
        "| Force, Accuracy, Partner at the win (median) | smoke, fire trail seen | reactions and popups seen |",
        "|---|---|---|---|---|---|---|---|",
    ]
    lines += [level_row(level, idle.get(level["level"])) for level in sweep.levels]
    lines += ["", "The claims (`make tuning` and the test tuning_claims check them on this sweep):", ""]
    for name, statement, figure, failures in results:
        verdict = "holds" if not failures else "**does not hold**"
        lines.append(wrapped("- %s (`%s`): %s: %s." % (verdict, name, statement, figure), "  "))
    lines.append(END)
    return "\n".join(lines) + "\n"


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise BadSweep("%s: %s" % (path, e))


def block_span(text, path):
    begin, end = text.find(BEGIN), text.find(END)
    if begin < 0 or end < begin:
        raise BadSweep('%s: no tuning block (a line "%s" and, after it, "%s")' % (path, BEGIN, END))
    return begin, end + len(END) + 1


def readme(sweep_dir, path, check):
    sweep = Sweep.read(sweep_dir)
    block = readme_block(sweep, evaluate(sweep))
    text = read_text(path)
    begin, end = block_span(text, path)
    if check:
        if text[begin:end] == block:
            print("tuning: %s's tuning block is this sweep's" % path)
            return 0
        import difflib

        sys.stdout.writelines(
            difflib.unified_diff(
                text[begin:end].splitlines(True), block.splitlines(True), path + " now", "this sweep"
            )
        )
        print(
            "tuning: %s's tuning figures are not this build's sweep: run `%s` and commit %s"
            % (path, UPDATE_COMMAND, path)
        )
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:begin] + block + text[end:])
    print("tuning: wrote the tuning block of %s" % path)
    return 0


def play(kickchain, content, out):
    command = [kickchain, "balance"] + SWEEP_ARGS + ["--content", content, "--out", out]
    print("tuning: " + " ".join(command), flush=True)
    sweep = subprocess.run(command, stderr=subprocess.PIPE, text=True)  # its progress, shown if it fails
    if sweep.returncode != 0:
        print(sweep.stderr + "tuning: the sweep failed: %s" % " ".join(command))
        return 1
    validate = subprocess.run(
        [kickchain, "validate", "--content", content],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
    )
    if validate.returncode != 0:
        print("tuning: `kickchain validate` refused the content:\n" + validate.stderr)
        return 1
    with open(os.path.join(out, "validate.txt"), "w") as f:
        f.write(validate.stderr)
    return 0


def main(args):
    usage = __doc__.split("\n\n")[1]
    try:
        if args[:1] == ["play"] and len(args) == 4:
            return play(*args[1:])
        if args[:1] == ["claims"] and len(args) == 2:
            return print_claims(evaluate(Sweep.read(args[1])))
        if args[:1] == ["readme"] and len(args) in (3, 4) and args[3:] in ([], ["--check"]):
            return readme(args[1], args[2], args[3:] == ["--check"])
        if args[:1] == ["update"] and len(args) == 5:
            kickchain, content, out, path = args[1:]
            return (
                play(kickchain, content, out)
                or readme(out, path, False)
                or print_claims(evaluate(Sweep.read(out)))
            )
    except BadSweep as e:
        print("tuning: %s" % e, file=sys.stderr)
        return 2
    except (KeyError, TypeError, ValueError) as e:
        print(
            "tuning: a summary.json lacks a figure or holds one of the wrong kind (%s: %s)"
            % (type(e).__name__, e),
            file=sys.stderr,
        )
        return 2
    print(usage, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
