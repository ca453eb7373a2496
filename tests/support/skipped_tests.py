#!/usr/bin/python3
"""Lists the tests that skipped, with the reason each gave, from ctest's JUnit results.

A test that needs one of the real compilers of ../shared/tools and finds none
skips with the sentence of tests/support/shared_tools.h (SHARED_TOOL_SKIP):
those come first, so that a clone without the shared folder is never taken
for a green run of them. Nothing is printed when nothing skipped.

usage: skipped_tests.py RESULTS.xml...
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))


def shared_tool_sentence():
    with open(os.path.join(HERE, "shared_tools.h"), encoding="utf-8") as f:
        found = re.search(r'SHARED_TOOL_SKIP\s*=\s*"([^"]*)"', f.read())
    return found.group(1) if found else None


def reason(output, sentence):
    """The skip message in a test's output: GoogleTest's, a scenario's, or the shared-tool sentence."""
    lines = output.splitlines()
    if sentence:
        for line in lines:
            if sentence in line:
                return line[line.index(sentence):].strip()
    for i, line in enumerate(lines):
        # GoogleTest: "file:line: Skipped", the message, then "[  SKIPPED ] Name".
        if line.rstrip().endswith(": Skipped"):
            message = []
            for after in lines[i + 1:]:
                if after.startswith("[  SKIPPED ]") or after.startswith("["):
                    break
                message.append(after.strip())
            text = " ".join(part for part in message if part)
            if text:
                return text
        # The accessibility and speech checks: "skipped: scenario_x: reason".
        if line.startswith("skipped: "):
            return line.split(": ", 2)[-1].strip()
    return "(the test gave no reason)"


def test_cases(paths):
    """Each test case of the results, with its output; a file that cannot be read is said and passed over."""
    for path in paths:
        try:
            root = ElementTree.parse(path).getroot()
        except (OSError, ElementTree.ParseError) as error:
            print(f"The test results {path} could not be read: {error}.", file=sys.stderr)
            continue
        for case in root.iter("testcase"):
            yield case, "".join(part.text or "" for part in case.iter("system-out"))


def skipped_tests(paths, sentence):
    return [(case.get("name") or "?", reason(output, sentence))
            for case, output in test_cases(paths)
            if case.get("status") == "skipped" or case.find("skipped") is not None]


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    sentence = shared_tool_sentence()
    found = skipped_tests(paths, sentence)
    missing = [(name, why) for name, why in found if sentence and why.startswith(sentence)]
    others = [(name, why) for name, why in found if not (sentence and why.startswith(sentence))]
    if missing:
        print(f"{len(missing)} test(s) did not run because a shared compiler is missing "
              f"(they are skipped, not passed):")
        for name, why in missing:
            print(f"  {name}: {why}")
    if others:
        print(f"{len(others)} other test(s) skipped:")
        for name, why in others:
            print(f"  {name}: {why}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
