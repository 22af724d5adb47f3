#!/usr/bin/env python3
"""Nodes per second with the endgame tables loaded and without.

Searches each of the ten benchmark positions to a fixed depth in a fresh
process, once with SyzygyPath set and once without, in turn, for several
rounds, and prints per setting the median over the rounds of the summed
nodes over the summed time, and the table hits. The positions hold more
pieces than the tables, so the searches only pass the probe's guard, until
they reach positions the tables hold (the tenth, an ending, does).

Usage: tools/tablebase_speed.py --tables ../shared/syzygy [--engine build/tarnic] [--depth 10] [--rounds 3]
"""

import argparse
import re
import shlex
import statistics
import subprocess

from signature import BENCH_FENS


def search(engine, fen, depth, tables):
    lines = ["uci"]
    if tables:
        lines.append(f"setoption name SyzygyPath value {tables}")
    lines += [f"position fen {fen}", f"go depth {depth}"]
    out = subprocess.run([*shlex.split(engine), *lines], capture_output=True, text=True, check=True,
                         timeout=600).stdout
    last = re.findall(r"^info depth .* time (\d+) nodes (\d+) (?:tbhits (\d+) )?pv", out, re.M)[-1]
    return int(last[0]), int(last[1]), int(last[2] or 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default="build/tarnic")
    parser.add_argument("--tables", required=True)
    parser.add_argument("--depth", type=int, default=10)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    rates = {"without tables": [], "with tables": []}
    hits = {}
    for _ in range(args.rounds):
        for name, tables in (("without tables", ""), ("with tables", args.tables)):
            time = nodes = tbhits = 0
            per_position = []
            for fen in BENCH_FENS:
                t, n, h = search(args.engine, fen, args.depth, tables)
                time, nodes, tbhits = time + t, nodes + n, tbhits + h
                per_position.append(n)
            rates[name].append(nodes * 1000 // max(time, 1))
            hits[name] = (nodes, tbhits, per_position)
    for name, values in rates.items():
        nodes, tbhits, per_position = hits[name]
        print(f"{name:15s} nodes/s median {statistics.median(values):>9} (runs {values}); "
              f"nodes {nodes}, tbhits {tbhits}")
    same = [i + 1 for i, (a, b) in enumerate(zip(hits["without tables"][2], hits["with tables"][2])) if a == b]
    print(f"positions searched with the same node count both ways: {same}")


if __name__ == "__main__":
    main()
