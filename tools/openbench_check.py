#!/usr/bin/env python3
"""Plays the part of an OpenBench worker on the current commit.

A worker fetches a commit, builds it with `make -j EXE=<path> CXX=<compiler>` at
the repository's root, runs `<engine> bench` as several copies at once (no
standard input, standard error merged, a minute at most) and reads each output
from the last line up, every character that is not a letter or digit turned
into a blank, for the node count and the speed. The copies must agree, and the
count must be the one recorded for the commit, or the worker refuses the test.

Here: a git clone of HEAD in a temporary folder (so only what is committed
counts), the build with each compiler named, two copies of the bench at once,
and the count compared with the clone's tools/signature.txt: the recorded total
for the depth the engine's bench takes by itself.

Exit status 0 when all is well; 77 when git or a compiler is missing (outside
CI, where CI=true makes that a failure); 1 otherwise.

Usage: tools/openbench_check.py [--cxx g++] [--cxx clang++] [--copies 2] [--keep]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from signature import BENCH_LINE, read_recorded

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED = 77  # ctest's SKIP_RETURN_CODE
# The worker's patterns, tried on each line from the last one up; the first
# line that matches gives the value.
NODES_PATTERN = r"(\d+\s+nodes)|(nodes\s+\d+)|(nodes searched\s+\d+)"
NPS_PATTERN = r"(\d+\s+nps)|(nps\s+\d+)|(nodes second\s+\d+)"
BENCH_SECONDS = 60  # the worker's limit for one bench
BUILD_SECONDS = 1800


def read_bench(output):
    """The node count and speed as the worker reads them (None where a pattern finds nothing)."""
    nodes = nps = None
    for line in reversed(output.strip().split("\n")):
        line = re.sub(r"[^a-zA-Z0-9]", " ", line)
        found_nodes = re.search(NODES_PATTERN, line, re.I)
        found_nps = re.search(NPS_PATTERN, line, re.I)
        if nodes is None and found_nodes:
            nodes = int(re.sub(r"[^0-9]", "", found_nodes.group()))
        if nps is None and found_nps:
            nps = int(re.sub(r"[^0-9]", "", found_nps.group()))
    return nodes, nps


def run_copies(engine, copies):
    """Runs the bench as copies at once; each one's output, exit status and seconds."""
    results = [None] * copies
    start = time.monotonic()

    def run(i):
        try:
            p = subprocess.run([engine, "bench"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=BENCH_SECONDS)
            results[i] = (p.stdout.decode("ascii", "replace"), p.returncode, time.monotonic() - start)
        except subprocess.TimeoutExpired as e:
            out = (e.stdout or b"").decode("ascii", "replace")
            results[i] = (out, "killed after the time limit", time.monotonic() - start)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(copies)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def check_compiler(source, work, cxx, copies):
    """Builds with one compiler and checks the copies' benches; a list of faults."""
    engine = os.path.join(work, f"tarnic-ob-{os.path.basename(cxx)}")
    start = time.monotonic()
    build = subprocess.run(["make", "-j", f"EXE={engine}", f"CXX={cxx}"], cwd=source, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=BUILD_SECONDS)
    print(f"{cxx}: make -j EXE=... CXX={cxx}: status {build.returncode}, {time.monotonic() - start:.0f} s")
    if build.returncode != 0 or not os.access(engine, os.X_OK):
        print("\n".join(build.stdout.splitlines()[-30:]))
        return [f"{cxx}: the build failed or left no engine at EXE"]
    recorded_lines, totals = read_recorded(os.path.join(source, "tools", "signature.txt"))
    faults = []
    counts = []
    for i, (out, status, seconds) in enumerate(run_copies(engine, copies), 1):
        nodes, nps = read_bench(out)
        depths = {int(m[1]) for m in BENCH_LINE.finditer(out)}
        want = totals.get(depths.pop()) if len(depths) == 1 else None
        print(f"{cxx}: copy {i}: {seconds:.1f} s, status {status}, nodes {nodes}, nps {nps}, recorded {want}")
        if status != 0:
            faults.append(f"{cxx}: copy {i}: exit status {status}")
        if nodes is None or nps is None:
            faults.append(f"{cxx}: copy {i}: no node count or speed found:\n{out}")
        elif want is None:
            faults.append(f"{cxx}: copy {i}: no recorded total for the bench's depth")
        elif nodes != want:
            faults.append(f"{cxx}: copy {i}: {nodes} nodes, recorded {want}")
        counts.append(nodes)
    if len(set(counts)) != 1:
        faults.append(f"{cxx}: the copies disagree: {counts}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cxx", action="append", help="compiler (may be repeated; default g++)")
    parser.add_argument("--copies", type=int, default=2)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    compilers = args.cxx or ["g++"]
    missing = [c for c in ["git", "make", "cmake"] + compilers if shutil.which(c) is None]
    head = subprocess.run(["git", "-C", ROOT, "rev-parse", "HEAD"], capture_output=True,
                          text=True).stdout.strip() if shutil.which("git") else ""
    if missing or not head:
        print(f"openbench check skipped: {'not installed: ' + ' '.join(missing) if missing else 'no git commit'}")
        if os.environ.get("CI") == "true":
            print("0 passed, 1 failed")
            return 1
        return SKIPPED

    work = tempfile.mkdtemp(prefix="tarnic-openbench-")
    source = os.path.join(work, "source")
    faults = []
    try:
        subprocess.run(["git", "clone", "-q", "--no-checkout", ROOT, source], check=True)
        subprocess.run(["git", "-C", source, "checkout", "-q", head], check=True)
        print(f"clean clone of {head[:12]} in {source}")
        for cxx in compilers:
            faults += check_compiler(source, work, cxx, args.copies)
    finally:
        if args.keep:
            print(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        print(f"FAILED: {fault}")
    print(f"openbench check: {'failed' if faults else 'passed'} ({', '.join(compilers)})")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
