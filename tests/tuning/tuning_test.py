#!/usr/bin/env python3
"""scripts/tuning.py on a hand-made sweep: every claim holds on fixture/, and each change that breaks
one claim makes the checker fail naming that claim and the level; README's block is written between
its markers only, and a stale one fails the check with the command to run.

Usage: tuning_test.py TUNING_SCRIPT
"""
import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture")


def level(summary, number):
    return next(l for l in summary["levels"] if l["level"] == number)


def set_rate(number, accuracy, goals, shots):
    def change(auto, idle, warnings):
        level(auto, number)["goal_rate_by_accuracy_level"][accuracy] = {
            "goals": goals,
            "shots": shots,
            "rate": round(goals / shots, 3),
        }

    return change


def set_seen(summary_of, number, what, runs):
    def change(auto, idle, warnings):
        share = level(summary_of(auto, idle), number)["seen"][what]
        share["runs"], share["share"] = runs, runs / share["of"]

    return change


def set_median(summary_of, number, median):
    def change(auto, idle, warnings):
        level(summary_of(auto, idle), number)["time_to_win"]["median"] = median

    return change


def set_won(summary_of, number, won):
    def change(auto, idle, warnings):
        level(summary_of(auto, idle), number)["won"] = won

    return change


def add_warning(line):
    return lambda auto, idle, warnings: warnings.append(line)


AUTO = lambda auto, idle: auto
IDLE = lambda auto, idle: idle
REACH = (
    "content/assets/upgrades/level2_force.json:2:102: warning: /elements/3/price: force level 4 costs 103 gold "
    "from level 0, but level template 1 (templates/level_2.json) pays at most 80 gold before its win (8 goals "
    "before the winning one at 10 gold)"
)

# (what changes, the claim that fails, what its failure line names)
CASES = [
    (set_rate(1, "0", 14, 40), "level-1-start-rate", "level 1 · level_1.json: 35.0%"),
    (set_rate(3, "2", 11, 40), "goal-rate-rises", "level 3 · level_3.json: Accuracy 3 scores 27.5%"),
    # A step of fewer than 30 shots does not count; at 30 it does.
    (set_rate(1, "2", 10, 30), "goal-rate-rises", "level 1 · level_1.json: Accuracy 3 scores 33.3%"),
    (
        set_median(AUTO, 2, 38.0),
        "time-to-win-rises",
        "level 2 · level_2.json: 38.0 s, not above level 1's 40.0 s",
    ),
    (set_won(AUTO, 3, 0), "time-to-win-rises", "level 3 · level_3.json: never won"),
    (set_median(AUTO, 1, 25.0), "level-1-time", "level 1 · level_1.json: median 25.0 s, outside 30 to 90 s"),
    (
        set_won(IDLE, 1, 3),
        "idle-wins-level-1",
        "level 1 · level_1.json: the idle player won it in only 3 of 4 runs",
    ),
    (
        set_seen(AUTO, 2, "trail smoke", 1),
        "smoke-trail-seen",
        "level 2 · level_2.json: smoke trail seen in 25.0%",
    ),
    (
        set_seen(AUTO, 1, "trail fire", 1),
        "fire-trail-seen",
        "levels 1 to 3: fire trail seen in most runs on only 1",
    ),
    (
        set_seen(AUTO, 1, "target Target", 1),
        "reactions-seen",
        "level 1 · level_1.json: target Target seen in 1 of 4 runs",
    ),
    (
        set_seen(AUTO, 3, "stagger", 1),
        "reactions-seen",
        "level 3 · level_3.json: stagger seen in 1 of 4 runs",
    ),
    (add_warning(REACH), "no-reach-warnings", REACH),
]


def run(script, *args):
    done = subprocess.run([sys.executable, script] + list(args), capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def write_sweep(folder, auto, idle, warnings):
    os.makedirs(os.path.join(folder, "idle"), exist_ok=True)
    with open(os.path.join(folder, "summary.json"), "w") as f:
        json.dump(auto, f)
    with open(os.path.join(folder, "idle", "summary.json"), "w") as f:
        json.dump(idle, f)
    with open(os.path.join(folder, "validate.txt"), "w") as f:
        f.write("".join(line + "\n" for line in warnings))


def failing_claims(output):
    return [line.split()[1].rstrip(":") for line in output.splitlines() if line.startswith("fails ")]


def main():
    script = sys.argv[1]
    problems = []
    with open(os.path.join(FIXTURE, "summary.json")) as f:
        auto = json.load(f)
    with open(os.path.join(FIXTURE, "idle", "summary.json")) as f:
        idle = json.load(f)
    with open(os.path.join(FIXTURE, "validate.txt")) as f:
        warnings = f.read().splitlines()

    # Level 4 repeats level 1's template and fails most claims: only levels 1 to 3 count.
    code, output = run(script, "claims", FIXTURE)
    if code != 0 or failing_claims(output) or "9 of 9 claims hold" not in output:
        problems.append("the fixture should hold every claim (exit 0), got exit %d:\n%s" % (code, output))

    work = tempfile.mkdtemp(prefix="kc_tuning_")
    try:
        for i, (change, claim, named) in enumerate(CASES):
            a, b, w = copy.deepcopy(auto), copy.deepcopy(idle), list(warnings)
            change(a, b, w)
            folder = os.path.join(work, "case%d" % i)
            write_sweep(folder, a, b, w)
            code, output = run(script, "claims", folder)
            if code != 1 or failing_claims(output) != [claim] or named not in output:
                problems.append(
                    'case %d: expected exit 1 with only %s failing, naming "%s"; got exit %d:\n%s'
                    % (i, claim, named, code, output)
                )

        readme = os.path.join(work, "README.md")
        begin = "<!-- tuning figures: begin (written by `make tuning`, checked by the test tuning_readme) -->"
        with open(readme, "w") as f:
            f.write("# before\n\n" + begin + "\nold figures\n<!-- tuning figures: end -->\n\n## after\n")
        code, output = run(script, "readme", FIXTURE, readme, "--check")
        if code != 1 or "run `make tuning`" not in output or "-old figures" not in output:
            problems.append(
                "a stale block should fail the check naming the command, got exit %d:\n%s" % (code, output)
            )
        code, output = run(script, "readme", FIXTURE, readme)
        with open(readme) as f:
            text = f.read()
        row = "| 1 | level_1.json | 40.0 s (4 of 4) | 90.0 s (4 of 4) | 1: 50.0% (40), 2: 60.0% (40), 3: 33.3% (6) | 3, 2.5, 1 | 100.0%, 75.0% | ragdoll 75.0%, stagger 100.0%, target Target 50.0% |"
        if (
            code != 0
            or not text.startswith("# before\n\n" + begin + "\n")
            or not text.endswith("-->\n\n## after\n")
            or row not in text
            or "old figures" in text
            or "| 4 |" in text
        ):
            problems.append(
                "the written block should replace the old one only, with level 1's row, got exit %d:\n%s"
                % (code, text)
            )
        code, output = run(script, "readme", FIXTURE, readme, "--check")
        if code != 0:
            problems.append("the block just written should pass the check, got exit %d:\n%s" % (code, output))

        with open(readme, "w") as f:
            f.write("# no block\n")
        code, output = run(script, "readme", FIXTURE, readme)
        if code != 2 or "no tuning block" not in output:
            problems.append(
                "a README without markers should be refused (exit 2), got exit %d:\n%s" % (code, output)
            )
        broken = os.path.join(work, "broken")
        write_sweep(broken, {"levels": [{"level": 1}]}, idle, warnings)
        code, output = run(script, "claims", broken)
        if code != 2 or "lacks a figure" not in output:
            problems.append(
                "a summary without figures should be refused (exit 2), got exit %d:\n%s" % (code, output)
            )
    finally:
        shutil.rmtree(work)

    for problem in problems:
        print(problem)
    print(
        "tuning_test: %d of %d checks failed" % (len(problems), len(CASES) + 6)
        if problems
        else "tuning_test: every check passed"
    )
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
