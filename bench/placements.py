#!/usr/bin/env python3
"""Runs one benchmark program at several fixed memory placements and prints
each case's ours/peer ratio per placement.

A short loop's speed on this kind of machine swings by up to 2x with where
its stack, its data and its code land: two runs of the same program then
disagree more than a change being measured. With address randomisation off
and the stack moved by set amounts (the environment's size), each placement
repeats to within a few percent, so a before/after comparison is made
placement by placement, and the spread shows how much is layout.

    bench/placements.py build-release/bench/bench_tagged --filter small
"""
import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile


def run_once(binary, bench_filter, repetitions, cpu, pad):
    """The fastest time of each ours/peer pair at one placement."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "runs.json")
        command = ["setarch", "-R", "taskset", "-c", str(cpu), binary,
                   "--benchmark_filter=" + bench_filter,
                   "--benchmark_repetitions=%d" % repetitions,
                   "--benchmark_enable_random_interleaving=true",
                   "--benchmark_out=" + out, "--benchmark_out_format=json"]
        # Only the padding and what the program needs to start: the rest of
        # the caller's environment would move the stack as well.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "ORVO_BENCH_PAD": "x" * pad}
        done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit("%s failed (%d): %s" % (binary, done.returncode, done.stderr.strip()[-400:]))
        # A filter that matches nothing leaves the file empty or unwritten.
        try:
            with open(out) as f:
                runs = json.load(f)["benchmarks"]
        except (OSError, ValueError):
            runs = []
    times = collections.defaultdict(list)
    for run in runs:
        if run.get("run_type") == "iteration":
            times[run["run_name"]].append(run["real_time"])
    ratios = {}
    for name in times:
        case, side = name.rsplit("/", 1)
        if side == "ours" and case + "/peer" in times:
            ratios[case] = min(times[name]) / min(times[case + "/peer"])
    return ratios


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--filter", default=".", help="the benchmark filter (regular expression)")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=3, help="the core the program is pinned to")
    parser.add_argument("--pads", default="0,16,48,200,1000,3000",
                        help="environment sizes in bytes, one placement each")
    args = parser.parse_args()
    pads = [int(p) for p in args.pads.split(",")]
    table = collections.defaultdict(dict)
    for pad in pads:
        for case, ratio in run_once(args.binary, args.filter, args.repetitions, args.cpu, pad).items():
            table[case][pad] = ratio
    if not table:
        sys.exit("no ours/peer pair matched the filter")
    width = max(len(case) for case in table)
    print("%-*s %s   min    max" % (width, "case \\ pad", " ".join("%6d" % p for p in pads)))
    for case in sorted(table):
        row = [table[case].get(p) for p in pads]
        seen = [r for r in row if r is not None]
        cells = " ".join("%5.2fx" % r if r is not None else "     -" for r in row)
        print("%-*s %s %5.2fx %5.2fx" % (width, case, cells, min(seen), max(seen)))


if __name__ == "__main__":
    main()
