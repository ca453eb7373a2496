#!/usr/bin/python3
"""Says, for each goal the benchmarks measure, what this run measured and whether it is met.

Reads the JSON results of the benchmark programs (--benchmark_out). A
benchmark run with repetitions counts by its median, any other by its time
per iteration. A goal whose benchmarks did not run (a filter left them out)
is said to be unmeasured.

usage: goals.py RESULTS.json...
"""
import json
import math
import re
import sys

SETTINGS = re.compile(r"/(?:iterations|repeats|threads|min_time):[^/]+|/(?:manual_time|real_time)")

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


class Growth:
    """How a benchmark's time per item grows with the size, per doubling, from its smallest run to its largest.

    Linear work keeps the time per item flat (1.0x); within noise, the goal
    allows at most at_most per doubling.
    """

    def __init__(self, label, benchmark, sizes, at_most=1.3):
        self.label = label
        self.benchmark = benchmark
        self.sizes = sizes
        self.at_most = at_most

    def measure(self, times):
        small, large = self.sizes[0], self.sizes[-1]
        t_small = times.get(f"{self.benchmark}/{small}")
        t_large = times.get(f"{self.benchmark}/{large}")
        if not t_small or t_large is None:
            return None
        per_item = (t_large / large) / (t_small / small)
        return per_item ** (1.0 / math.log2(large / small))

    def describe(self, value):
        return (f"{value:.2f}x per doubling from {self.sizes[0]:,} to {self.sizes[-1]:,} "
                f"(goal: at most {self.at_most:g}x)")


GROWTH = [
    ("the Inform explorer refreshed through the toolkit", "BM_InformExplorerRefresh", (125, 500, 2000)),
    ("the Inform explorer's nodes", "BM_InformExplorerNodes", (125, 500, 2000)),
    ("the TADS explorer's nodes", "BM_TadsExplorerNodes", (1000, 4000, 16000)),
    ("the TADS health check", "BM_TadsHealth", (1000, 4000, 16000)),
    ("the TADS tree filled through the toolkit", "BM_TadsTreeFill", (250, 1000, 4000)),
    ("an edit in the TADS window until the toolkit is idle", "BM_TadsEditUntilIdle", (250, 1000, 4000)),
    ("the gamebook health check", "BM_GamebookHealth", (5000, 20000, 80000)),
    ("the gamebook pathway report", "BM_GamebookPathwayReport", (5000, 20000, 80000)),
    ("the gamebook web export", "BM_GamebookWebExport", (5000, 20000, 80000)),
]

GOALS = [
    Goal("start-up to the window, against a bare wxGTK frame", "BM_StartupToWindow/player", 1.2,
         anchor="BM_StartupToWindow/bare_frame"),
    Goal("catalogue search over 20,000 entries", "BM_Search", 2.0),
    Goal("a 2,000-room Inform project's explorer refreshed", "BM_InformExplorerRefresh/2000", 100.0),
    Goal("an edit in a 4,000-room TADS project, until the window is idle", "BM_TadsEditUntilIdle/4000",
         100.0),
    Goal("discovery of a 1 MiB Inform source, against one pass of its kind-declaration pattern",
         "BM_ExtractProjectStructure1MiB", 5.0, anchor="BM_KindDeclarationPass1MiB"),
] + [Growth(f"growth of {label}", benchmark, sizes) for label, benchmark, sizes in GROWTH]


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
            # A goal names a benchmark as registered: the run's settings
            # ("/iterations:1/repeats:15/manual_time") are not part of it.
            name = SETTINGS.sub("", run.get("run_name") or run.get("name"))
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
