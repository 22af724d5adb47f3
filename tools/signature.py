#!/usr/bin/env python3
"""Node-count signature: fixed-depth searches of the ten benchmark positions.

Each position is searched from a fresh process (empty hash table, killers and
history), so the node counts and best moves depend on the search alone. Any
change meant to keep behaviour must keep every line of the output.

The engine may be a command line, such as "wine build-windows/tarnic.exe".

Usage: tools/signature.py [--engine build/tarnic] [--depth 8] [--positions 1,3,10]
                          [--check tools/signature.txt]
With --check the output is compared with the recorded lines of the same depth.
"""

import argparse
import re
import shlex
import subprocess
import sys

from bench_positions import BENCH_FENS


def signature_line(engine, number, depth):
    fen = BENCH_FENS[number - 1]
    # A clock far beyond the search's length: only the depth ends it.
    out = subprocess.run([*shlex.split(engine), "uci", f"position fen {fen}",
                          f"go wtime 100000000 btime 100000000 depth {depth}"],
                         capture_output=True, text=True, check=True, timeout=600).stdout.replace("\r\n", "\n")
    infos = re.findall(r"^info depth \d+ (?:seldepth \d+ )?score (\w+ -?\d+) (?:lowerbound |upperbound )?time \d+ "
                       r"nodes (\d+) pv (.*)$", out, re.M)
    best = re.search(r"^bestmove (\S+)", out, re.M)
    if not infos or not best:
        raise RuntimeError(f"no search result for position {number}:\n{out}")
    score, nodes, pv = infos[-1]
    return f"depth {depth} position {number:2d} nodes {nodes:>9} score {score} bestmove {best.group(1)} pv {pv.strip()}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default="build/tarnic")
    parser.add_argument("--depth", type=int, default=8)
    parser.add_argument("--positions", default="1,2,3,4,5,6,7,8,9,10")
    parser.add_argument("--check", help="file of recorded lines to compare with")
    args = parser.parse_args()
    numbers = [int(n) for n in args.positions.split(",")]
    lines = [signature_line(args.engine, n, args.depth) for n in numbers]
    if not args.check:
        print("\n".join(lines))
        return 0
    with open(args.check) as f:
        recorded = {" ".join(l.split()[:4]): l.rstrip("\n") for l in f if l.startswith("depth")}
    failures = 0
    for line in lines:
        key = " ".join(line.split()[:4])
        want = recorded.get(key)
        if want is None:
            print(f"not recorded: {line}")
            failures += 1
        elif " ".join(want.split()) != " ".join(line.split()):
            print(f"changed:\n  recorded {want}\n  now      {line}")
            failures += 1
    print(f"signature: {len(lines) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
