#!/usr/bin/env python3
"""The test-report check of make test: a skipped, disabled, unrun or failed test, or none at all, fails it."""

import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-test-results.py"
found = importlib.util.spec_from_file_location("check_test_results", SCRIPT)
check = importlib.util.module_from_spec(found)
found.loader.exec_module(check)

# Test cases as CTest 3.25 writes them with --output-junit.
PASSED = '<testcase name="MathTest.Dot" classname="MathTest.Dot" time="0.01" status="run"><system-out></system-out></testcase>'
EXIT_77 = ('<testcase name="test_window" classname="test_window" time="0.1" status="notrun">'
           '<skipped message="SKIP_RETURN_CODE=77"/><system-out></system-out></testcase>')
GTEST_SKIP = ('<testcase name="FontTest.Loads" classname="FontTest.Loads" time="0.1" status="notrun">'
              '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>[  SKIPPED ] x</system-out></testcase>')
DISABLED = '<testcase name="Old" classname="Old" time="0" status="disabled"><system-out>Disabled</system-out></testcase>'
NOT_FOUND = ('<testcase name="Gone" classname="Gone" time="0" status="notrun">'
             '<skipped message="Unable to find executable"/><system-out></system-out></testcase>')
FAILED = '<testcase name="Bad" classname="Bad" time="0" status="fail"><failure message=""/><system-out></system-out></testcase>'


def report(*cases):
    return f'<?xml version="1.0" encoding="UTF-8"?><testsuite name="kickchain" tests="{len(cases)}">{"".join(cases)}</testsuite>'


class ProblemsOfTest(unittest.TestCase):
    def test_table(self):
        cases = [
            ("all passed", report(PASSED, PASSED), 2, []),
            ("exit code 77", report(PASSED, EXIT_77), 1, ["test_window: not run (SKIP_RETURN_CODE=77)"]),
            ("GTEST_SKIP", report(GTEST_SKIP, PASSED), 1, ["FontTest.Loads: not run (SKIP_REGULAR_EXPRESSION_MATCHED)"]),
            ("disabled", report(PASSED, DISABLED), 1, ["Old: disabled"]),
            ("no executable", report(NOT_FOUND), 0, ["Gone: not run (Unable to find executable)"]),
            ("failed", report(FAILED, PASSED), 1, ["Bad: failed"]),
            ("no tests", report(), 0, ["no tests in the report"]),
        ]
        for what, text, passed, problems in cases:
            with self.subTest(what):
                self.assertEqual(check.problems_of(text), (passed, problems))


class ExitCodeTest(unittest.TestCase):
    def run_on(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".xml") as file:
            file.write(text)
            file.flush()
            return subprocess.run([sys.executable, SCRIPT, file.name], capture_output=True, text=True)

    def test_exit_codes(self):
        for what, text, code, line in [
            ("all passed", report(PASSED), 0, "1 tests passed, 0 not passed"),
            ("one skipped", report(PASSED, EXIT_77), 1, "test not passed: test_window: not run"),
            ("not a report", "<testsuite", 2, ""),
        ]:
            with self.subTest(what):
                result = self.run_on(text)
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                self.assertIn(line, result.stdout)


if __name__ == "__main__":
    unittest.main()
