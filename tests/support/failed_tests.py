#!/usr/bin/python3
"""Repeats, at the end of a test run, why each failed test failed, from ctest's JUnit results.

A long run's own output scrolls the failures far away from its last lines;
these are the lines a reader of the run's end needs: each failed test's
GoogleTest failure messages (or, for a scenario, its last lines), a few of
each. Nothing is printed when nothing failed.

usage: failed_tests.py RESULTS.xml...
"""
import sys

from skipped_tests import test_cases

LINES_PER_FAILURE = 6
LINES_PER_TEST = 30


def excerpt(output):
    """The failure messages in a test's output: each "Failure" line and the lines after it."""
    lines = output.splitlines()
    kept = []
    for i, line in enumerate(lines):
        if line.rstrip().endswith(": Failure") or "Failure" in line and line.startswith("unknown file"):
            kept.extend(lines[i:i + 1 + LINES_PER_FAILURE])
    if not kept:
        kept = lines[-LINES_PER_FAILURE * 2:]
    return kept[:LINES_PER_TEST]


def failed_tests(paths):
    return [(case.get("name") or "?", excerpt(output))
            for case, output in test_cases(paths)
            if case.get("status") in ("fail", "failed") or case.find("failure") is not None]


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = failed_tests(paths)
    if found:
        print(f"== why {len(found)} test(s) failed")
        for name, lines in found:
            print(f"{name}:")
            for line in lines:
                print(f"  {line[:300]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
