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
    """A figure of one benchmark (its time in ms, or one of its counters in `unit`), or of one against
    another (a ratio), and its limit."""

    def __init__(self, label, benchmark, at_most, anchor=None, counter=None, unit="ms"):
        self.label = label
        self.benchmark = benchmark
        self.anchor = anchor
        self.at_most = at_most
        self.counter = counter
        self.unit = unit

    def key(self, benchmark):
        return f"{benchmark}:{self.counter}" if self.counter else benchmark

    def measure(self, times):
        value = times.get(self.key(self.benchmark))
        if value is None:
            return None
        if self.anchor is None:
            return value
        anchor = times.get(self.key(self.anchor))
        return value / anchor if anchor else None

    def describe(self, value):
        if self.anchor is None:
            return f"{value:.2f} {self.unit} (goal: at most {self.at_most:g} {self.unit})"
        figure = f" ({self.counter})" if self.counter else ""
        return f"{value:.2f}x {self.anchor}{figure} (goal: at most {self.at_most:g}x)"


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
         50.0),
    Goal("a TADS 3 build through the creator's builder, against t3make alone on the same files",
         "BM_TadsBuild", 1.1, anchor="BM_TadsBuildT3makeAlone"),
    Goal("discovery of a 1 MiB Inform source, against one pass of its kind-declaration pattern",
         "BM_ExtractProjectStructure1MiB", 5.0, anchor="BM_KindDeclarationPass1MiB"),
] + [
    Goal(f"the player's memory after 200 {name} commands, against a bare wxGTK frame",
         f"BM_PlayerMemory/{row}", 1.3, anchor="BM_PlayerMemory/bare_frame", counter="rss_mb")
    for name, row in (("Glulx", "glulx"), ("Z-machine", "zcode"), ("TADS 3", "tads3"))
] + [
    goal
    for name, row, most in (("Z-machine", "zcode", 64), ("Glulx", "glulx", 64), ("TADS 3", "tads3", 80),
                            ("TADS 2", "tads2", 80))
    for goal in (
        Goal(f"the {name} engine front's peak memory over 200 commands", f"BM_EngineFront/{row}_shipped", most,
             counter="peak_rss_mb", unit="MB"),
        Goal(f"a {name} command through the engine front, against the front without Node.js options",
             f"BM_EngineFront/{row}_shipped", 1.1, anchor=f"BM_EngineFront/{row}_default"),
    )
] + [Growth(f"growth of {label}", benchmark, sizes) for label, benchmark, sizes in GROWTH]

# The members of a run that are not counters of its own.
RUN_FIELDS = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
              "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
              "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}


def read_times(paths):
    """Milliseconds per benchmark, and each counter as "NAME:COUNTER": the median where there are repetitions,
    else the run's own figure."""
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
            # Each counter as "NAME:COUNTER", beside the time.
            figures = {name: milliseconds}
            figures.update({f"{name}:{key}": value for key, value in run.items()
                            if key not in RUN_FIELDS and isinstance(value, (int, float))})
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") == "median":
                    medians.update(figures)
            else:
                for key, value in figures.items():
                    singles.setdefault(key, value)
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
