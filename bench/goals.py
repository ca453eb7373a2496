#!/usr/bin/python3
"""Says, for each goal the benchmarks measure, what this run measured and whether it is met.

Reads the JSON results of the benchmark programs (--benchmark_out). A
benchmark run with repetitions counts by its median, any other by its time
per iteration. A goal whose benchmarks did not run (a filter left them out)
is said to be unmeasured.

usage: goals.py RESULTS.json...
"""
import json
import sys

# Milliseconds per unit of a benchmark's "time_unit".
UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


class Goal:
    """A figure of one benchmark (in ms), or of one against another (a ratio), and its limit."""

    def __init__(self, label, benchmark, at_most, anchor=None):
        self.label = label
        self.benchmark = benchmark
        self.anchor = anchor
        self.at_most = at_most

    def measure(self, times):
        value = times.get(self.benchmark)
        if value is None:
            return None
        if self.anchor is None:
            return value
        anchor = times.get(self.anchor)
        return value / anchor if anchor else None

    def describe(self, value):
        if self.anchor is None:
            return f"{value:.2f} ms (goal: at most {self.at_most:g} ms)"
        return f"{value:.2f}x {self.anchor} (goal: at most {self.at_most:g}x)"


GOALS = [
    Goal("start-up to the window, against a bare wxGTK frame", "BM_StartupToWindow/player", 1.2,
         anchor="BM_StartupToWindow/bare_frame"),
    Goal("catalogue search over 20,000 entries", "BM_Search", 2.0),
]


def read_times(paths):
    """Milliseconds per benchmark: the median where there are repetitions, else the time per iteration."""
    medians, singles = {}, {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                results = json.load(f)
        except (OSError, ValueError) as error:
            print(f"The benchmark results {path} could not be read: {error}.", file=sys.stderr)
            continue
        for run in results.get("benchmarks", []):
            if run.get("error_occurred"):
                continue
            name = run.get("run_name") or run.get("name")
            milliseconds = run["real_time"] * UNITS.get(run.get("time_unit", "ns"), 1e-6)
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") == "median":
                    medians[name] = milliseconds
            else:
                singles.setdefault(name, milliseconds)
    return {**singles, **medians}


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    times = read_times(paths)
    print("== goals")
    for goal in GOALS:
        value = goal.measure(times)
        if value is None:
            print(f"{goal.label}: not measured in this run")
            continue
        verdict = "met" if value <= goal.at_most else "NOT MET"
        print(f"{goal.label}: {goal.describe(value)}: {verdict}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
