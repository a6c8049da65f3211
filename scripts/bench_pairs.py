#!/usr/bin/env python3
"""Times two builds of one benchmark program against each other, fairly.

    scripts/bench_pairs.py OLD_BINARY NEW_BINARY [--filter REGEX] [--pairs 7] [--cpu 2]
                           [--repetitions 3] [--] [extra benchmark flags]

Runs OLD and NEW alternately (old, new, then new, old, ...) for the given number of pairs, each run
in its own process pinned to one CPU with taskset, and reads Google Benchmark's JSON. For every
benchmark row it prints the median time of each build, the median of the per-pair ratios new/old,
and the spread of those ratios (lowest to highest). The last column is the verdict, one rule both
ways: a build pays on a row when its median gain is at least 5 % and every pair is on its side of 1
("new pays": median new/old at most 0.95 and every ratio below 1; "old pays": median at least 1.05
and every ratio above 1); anything else is "no verdict". Which rows judge a device, and the rows a
designer waits on with their anchors, are in bench/README.md.

Rows are matched by name, so the anchor rows of a program are timed in the same runs as the rows
they anchor. The time read is real time per iteration (the median of the repetitions when a run
repeats).
"""
import argparse
import json
import statistics
import subprocess
import sys


def run_json(binary, cpu, bench_filter, repetitions, extra):
    """One run of the program pinned to `cpu`: its rows by name, as Google Benchmark's JSON gives
    them (the median's row when the run repeats), without the rows that failed."""
    cmd = ["taskset", "-c", str(cpu), binary, "--benchmark_format=json"]
    if bench_filter:
        cmd.append(f"--benchmark_filter={bench_filter}")
    if repetitions > 1:
        cmd += [f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"]
    cmd += extra
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    rows = {}
    # A filter that matches no row leaves the output empty.
    for row in json.loads(out)["benchmarks"] if out.strip() else []:
        if row.get("run_type") == "aggregate":
            if row.get("aggregate_name") != "median":
                continue
            name = row["run_name"]
        else:
            name = row["name"]
        if row.get("error_occurred"):
            continue
        rows[name] = row
    return rows


def run_once(binary, cpu, bench_filter, repetitions, extra):
    """One run's real time per iteration of every row, by name."""
    return {name: row["real_time"] for name, row in run_json(binary, cpu, bench_filter, repetitions, extra).items()}


def verdict(ratios):
    """The verdict of a row on its per-pair ratios new/old (see the description above)."""
    med = statistics.median(ratios)
    if 1 - med >= 0.05 and max(ratios) < 1:
        return "new pays"
    if med - 1 >= 0.05 and min(ratios) > 1:
        return "old pays"
    return "no verdict"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--filter", default="")
    ap.add_argument("--pairs", type=int, default=7)
    ap.add_argument("--cpu", type=int, default=2)
    ap.add_argument("--repetitions", type=int, default=1)
    ap.add_argument("extra", nargs="*")
    a = ap.parse_args()

    runs = {"old": [], "new": []}
    for pair in range(a.pairs):
        order = ("old", "new") if pair % 2 == 0 else ("new", "old")
        for side in order:
            binary = a.old if side == "old" else a.new
            runs[side].append(run_once(binary, a.cpu, a.filter, a.repetitions, a.extra))
        print(f"pair {pair + 1}/{a.pairs} done", file=sys.stderr)

    names = [n for n in runs["old"][0] if all(n in r for r in runs["old"] + runs["new"])]
    print(f"{'row':60} {'old':>12} {'new':>12} {'new/old':>8} {'spread':>15}  verdict")
    for name in names:
        old = [r[name] for r in runs["old"]]
        new = [r[name] for r in runs["new"]]
        ratios = [n / o for o, n in zip(old, new) if o > 0]
        print(f"{name[:60]:60} {statistics.median(old):12.4g} {statistics.median(new):12.4g} "
              f"{statistics.median(ratios):8.3f} {min(ratios):6.3f}-{max(ratios):6.3f}  {verdict(ratios)}")


if __name__ == "__main__":
    main()
