#!/usr/bin/env python3
"""Reads CTest's JUnit report (ctest --output-junit FILE) and fails unless every test ran and passed.

    check-test-results.py FILE

CTest's exit code is 0 when tests are skipped (SKIP_RETURN_CODE, GoogleTest's GTEST_SKIP) or
disabled, and when there are no tests at all; this reads the status of every test instead and
prints how many ran. Exit 0 when at least one test ran and all passed, 1 otherwise, 2 when FILE
cannot be read.
"""

import sys
import xml.etree.ElementTree as ElementTree


def problems_of(report_text):
    """(number of tests that passed, lines naming every test that did not)."""
    suite = ElementTree.fromstring(report_text)
    cases = suite.iter("testcase")
    passed = 0
    problems = []
    for case in cases:
        name = case.get("name", "?")
        status = case.get("status")
        if status == "run" and case.find("failure") is None and case.find("skipped") is None:
            passed += 1
            continue
        skipped = case.find("skipped")
        reason = skipped.get("message", "") if skipped is not None else ""
        what = {"notrun": "not run", "disabled": "disabled", "fail": "failed"}.get(status, f"status {status}")
        problems.append(f"{name}: {what}" + (f" ({reason})" if reason else ""))
    if passed == 0 and not problems:
        problems.append("no tests in the report")
    return passed, problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = sys.argv[1]
    try:
        with open(path, encoding="utf-8") as report:
            passed, problems = problems_of(report.read())
    except (OSError, ElementTree.ParseError) as error:
        print(f"{path}: cannot read the test report: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(f"test not passed: {problem}")
    print(f"{passed} tests passed, {len(problems)} not passed (skipped, disabled, not run or failed)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
