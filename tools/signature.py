#!/usr/bin/env python3
"""Node-count signature: fixed-depth searches of the ten benchmark positions.

The engine's command-line bench ("tarnic bench [depth]", one process) searches
each position as a fresh engine would (empty hash table, killers and history),
so the node counts and best moves depend on the search alone. Any change meant
to keep behaviour must keep every line of the output and the total; a change
that alters the tree says the new total in its commit message ("Bench: N").

With --fresh each position is searched by a process of its own instead
("uci", "position fen", "go ... depth"), the way an interface would: the same
lines prove that the bench's clean state is a fresh engine's.

The engine may be a command line, such as "wine build-windows/tarnic.exe".

Usage: tools/signature.py [--engine build/tarnic] [--depth 8] [--positions 1,3,10]
                          [--fresh] [--check tools/signature.txt]
Without --depth the bench runs to the engine's default depth. With --check the
output is compared with the recorded lines of the same depth and, when all ten
positions ran in one bench, its total with the recorded "bench D nodes N" line,
which must itself be the sum of the recorded lines.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys

from bench_positions import BENCH_FENS

RECORDED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "signature.txt")
BENCH_LINE = re.compile(r"^depth (\d+) position +(\d+) nodes +(\d+) score (\w+ -?\d+) bestmove (\S+) pv (.*)$", re.M)
BENCH_TOTAL = re.compile(r"^Bench: (\d+) nodes (\d+) nps$", re.M)


def format_line(depth, number, nodes, score, best, pv):
    return f"depth {depth} position {number:2d} nodes {nodes:>9} score {score} bestmove {best} pv {pv.strip()}"


def bench_run(engine, depth=None, timeout=1200):
    """The engine's bench in one process: its lines by position number, its depth and its total."""
    command = [*shlex.split(engine), "bench"] + ([str(depth)] if depth else [])
    out = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True,
                         timeout=timeout).stdout.replace("\r\n", "\n")
    lines = {int(m[2]): format_line(int(m[1]), int(m[2]), m[3], m[4], m[5], m[6]) for m in BENCH_LINE.finditer(out)}
    depths = {int(m[1]) for m in BENCH_LINE.finditer(out)}
    total = BENCH_TOTAL.search(out)
    if sorted(lines) != list(range(1, len(BENCH_FENS) + 1)) or len(depths) != 1 or not total:
        raise RuntimeError(f"no complete bench from {' '.join(command)}:\n{out}")
    return lines, depths.pop(), int(total[1])


def fresh_line(engine, number, depth):
    """One position searched by a process of its own, as an interface would ask."""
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
    return format_line(depth, number, nodes, score, best.group(1), pv)


def read_recorded(path=RECORDED):
    """The recorded lines, by their first four words, and the bench totals by depth."""
    lines, totals = {}, {}
    with open(path) as f:
        for line in f:
            words = line.split()
            if line.startswith("depth"):
                lines[" ".join(words[:4])] = line.rstrip("\n")
            elif line.startswith("bench") and len(words) == 4 and words[2] == "nodes":
                totals[int(words[1])] = int(words[3])
    return lines, totals


def recorded_sum(lines, depth):
    """The sum of the recorded node counts at a depth, or None unless all positions are recorded."""
    counts = [lines.get(f"depth {depth} position {n}") for n in range(1, len(BENCH_FENS) + 1)]
    if None in counts:
        return None
    return sum(int(line.split()[5]) for line in counts)


def check_total(recorded_lines, totals, depth, total):
    """Failures of the bench total against the record: a list of messages."""
    want = totals.get(depth)
    if want is None:
        return [f"no total recorded: bench {depth} nodes {total}"]
    faults = []
    if recorded_sum(recorded_lines, depth) != want:
        faults.append(f"recorded bench {depth} nodes {want} is not the sum of the recorded depth-{depth} lines")
    if total != want:
        faults.append(f"changed:\n  recorded bench {depth} nodes {want}\n  now      bench {depth} nodes {total}")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default="build/tarnic")
    parser.add_argument("--depth", type=int, help="the bench's depth (default: the engine's own)")
    parser.add_argument("--positions", default=",".join(str(n) for n in range(1, len(BENCH_FENS) + 1)))
    parser.add_argument("--fresh", action="store_true", help="each position in a process of its own")
    parser.add_argument("--check", help="file of recorded lines to compare with")
    args = parser.parse_args()
    numbers = [int(n) for n in args.positions.split(",")]
    total = None
    if args.fresh:
        if not args.depth:
            parser.error("--fresh needs --depth")
        depth = args.depth
        lines = [fresh_line(args.engine, n, depth) for n in numbers]
    else:
        by_number, depth, total = bench_run(args.engine, args.depth)
        # The engine's total is the sum of its own lines.
        if total != sum(int(line.split()[5]) for line in by_number.values()):
            print(f"the bench's total {total} is not the sum of its lines")
            return 1
        lines = [by_number[n] for n in numbers]
        if sorted(numbers) != sorted(by_number):
            total = None  # a part of the bench has no total to compare
    if not args.check:
        print("\n".join(lines))
        if total is not None:
            print(f"bench {depth} nodes {total}")
        return 0
    recorded, totals = read_recorded(args.check)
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
    checks = len(lines)
    if total is not None:
        faults = check_total(recorded, totals, depth, total)
        print("\n".join(faults + [f"bench {depth} nodes {total}"]))
        checks += 1
        failures += 1 if faults else 0
    print(f"signature: {checks - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
