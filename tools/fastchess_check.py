#!/usr/bin/env python3
"""Tarnic under fastchess, the match runner OpenBench's workers play their games with.

--compliance: fastchess's own protocol check of the engine must pass.
--games N: Tarnic against itself for N games at a fast clock, with Threads and
Hash set as a tester's workload sets them, crash recovery and a time margin;
every game must end normally (mate or a draw by rule: no loss on time, illegal
move, crash or stall).

fastchess is not a Debian package: it is found through $FASTCHESS, else in
../shared/tools/fastchess/ beside the repository, else on the PATH. Where it is
missing the check is skipped (exit status 77), except under CI=true, where
that is a failure.

Usage: tools/fastchess_check.py [--engine build/tarnic] (--compliance | --games 2)
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED = 77  # ctest's SKIP_RETURN_CODE
# The match: a fast clock, the options of a tester's workload, and a margin
# for a loaded machine, where Threads 8 shares two cores with the opponent.
TIME_CONTROL = "2+0.05"
TIME_MARGIN_MS = 200
WORKLOAD_OPTIONS = ["option.Threads=8", "option.Hash=512"]


def find_fastchess():
    candidates = [os.environ.get("FASTCHESS"),
                  os.path.join(ROOT, "..", "shared", "tools", "fastchess", "fastchess"),
                  shutil.which("fastchess")]
    for c in candidates:
        if c and os.path.isfile(c) and os.access(c, os.X_OK):
            return os.path.abspath(c)
    return None


def plain(text):
    """The text without terminal colours."""
    return re.sub(r"\x1b\[[0-9;]*m", "", text)


def compliance(fastchess, engine):
    p = subprocess.run([fastchess, "--compliance", engine], stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=300)
    out = plain(p.stdout + p.stderr)
    print(out)
    return p.returncode == 0 and "Engine passed all compliance checks." in out


def games(fastchess, engine, count):
    with tempfile.TemporaryDirectory(prefix="tarnic-fastchess-") as work:
        pgn = os.path.join(work, "games.pgn")
        command = [fastchess,
                   "-engine", f"cmd={engine}", "name=tarnic-1",
                   "-engine", f"cmd={engine}", "name=tarnic-2",
                   "-each", f"tc={TIME_CONTROL}", f"timemargin={TIME_MARGIN_MS}", *WORKLOAD_OPTIONS,
                   "-rounds", str((count + 1) // 2), "-games", "2", "-recover", "-concurrency", "1",
                   "-pgnout", f"file={pgn}"]
        p = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, cwd=work,
                           timeout=120 * count + 60)
        out = plain(p.stdout + p.stderr)
        print("\n".join(line for line in out.splitlines() if line.startswith(("Finished game", "Results", "Games:"))))
        pgn_text = open(pgn).read() if os.path.exists(pgn) else ""
    terminations = re.findall(r'^\[Termination "([^"]*)"\]', pgn_text, re.M)
    results = re.findall(r'^\[Result "([^"]*)"\]', pgn_text, re.M)
    faults = []
    if p.returncode != 0:
        faults.append(f"fastchess exit status {p.returncode}")
    if len(results) != 2 * ((count + 1) // 2) or "*" in results:
        faults.append(f"games finished: {results}")
    faults += [f"a game ended: {t}" for t in terminations if t != "normal"]
    for line in out.splitlines():
        if re.search(r"disconnects|stalls|crash|loses on time|illegal move", line, re.I):
            faults.append(line)
    for fault in faults:
        print(f"FAILED: {fault}")
    if faults:
        print(out[-4000:])
    return not faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "tarnic"))
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--compliance", action="store_true")
    mode.add_argument("--games", type=int)
    args = parser.parse_args()
    fastchess = find_fastchess()
    if fastchess is None:
        print("not found: fastchess (FASTCHESS, ../shared/tools/fastchess/fastchess or the PATH); skipped")
        if os.environ.get("CI") == "true":
            print("0 passed, 1 failed")
            return 1
        return SKIPPED
    engine = os.path.abspath(args.engine)
    ok = compliance(fastchess, engine) if args.compliance else games(fastchess, engine, args.games)
    print(f"fastchess {'compliance' if args.compliance else 'games'}: {'passed' if ok else 'FAILED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
