#!/usr/bin/env python3
"""Autoplay throughput of two pawnroll builds, measured side by side.

    tools/bench/compare_autoplay.py OLD_PAWNROLL NEW_PAWNROLL [--rolls N] [--rounds R]

Runs `--headless --autoplay N --json` with each binary in turn, R times (old, new, old,
new...), so that both see the same load on a shared machine. Prints the median rolls per
second of the whole process (wall clock and CPU time, start-up included) for each and the ratio,
and checks that both printed the same report apart from its timing fields.
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import time

TIMING = ("wallSeconds", "rollsPerSecond", "peakKb")


def run(binary, args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    out = subprocess.run([binary] + args, check=True, capture_output=True, text=True).stdout
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    report = json.loads(out)
    for k in TIMING:
        report.pop(k, None)
    return wall, cpu, report


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--rolls", type=int, default=3000)
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--policy", default="")
    a = p.parse_args()
    args = ["--headless", "--autoplay", str(a.rolls), "--seed", str(a.seed), "--json"]
    if a.policy:
        args += ["--policy", a.policy]
    runs = {"old": [], "new": []}
    reports = {}
    for r in range(a.rounds):
        for name in ("old", "new"):
            wall, cpu, report = run(getattr(a, name), args)
            runs[name].append((wall, cpu))
            reports[name] = report
            print(f"round {r + 1} {name}: {a.rolls / wall:7.0f} rolls/s wall, "
                  f"{a.rolls / cpu:7.0f} rolls/s cpu", file=sys.stderr)
    med = {n: (statistics.median(a.rolls / w for w, _ in v),
               statistics.median(a.rolls / c for _, c in v)) for n, v in runs.items()}
    print(f"{a.rolls} rolls, seed {a.seed}, {a.rounds} rounds each, alternating")
    for n in ("old", "new"):
        print(f"  {n}: median {med[n][0]:7.0f} rolls/s wall, {med[n][1]:7.0f} rolls/s cpu")
    print(f"  ratio new/old: {med['new'][0] / med['old'][0]:.2f}x wall, "
          f"{med['new'][1] / med['old'][1]:.2f}x cpu")
    same = reports["old"] == reports["new"]
    print("  reports: " + ("identical" if same else "DIFFERENT"))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
