#!/usr/bin/env python3
"""Milliseconds from writing "go" to reading "bestmove" for a move from the book (median of N).

Each run is one "position" and "go wtime 60000 btime 60000" in a running engine with OwnBook on, from the
start position or after the moves given, and must be answered from the book.

Usage: tools/lab/book_latency.py BOOK [ENGINE_COMMAND] [RUNS] [MOVES...]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from engine_pipe import Engine  # noqa: E402

if len(sys.argv) < 2:
    sys.exit(__doc__)
book = sys.argv[1]
engine = Engine(sys.argv[2] if len(sys.argv) > 2 else "build/tarnic")
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 20
moves = sys.argv[4:]
position = "position startpos" + (" moves " + " ".join(moves) if moves else "")

engine.send("uci", "setoption name OwnBook value true", f"setoption name Book File value {book}", "isready")
engine.read_until("readyok", 10)
times = []
for i in range(runs):
    engine.send(position, "isready")
    engine.read_until("readyok", 10)
    start = time.monotonic()
    engine.send("go wtime 60000 btime 60000")
    answer = engine.read_until("bestmove", 10)
    times.append((time.monotonic() - start) * 1000)
    if not any("book move" in line for line in answer):
        sys.exit("not answered from the book:\n" + "\n".join(answer))
    time.sleep(0.05)
engine.close()
print(f"go to bestmove from the book: median {statistics.median(times):.2f} ms over {runs} runs "
      f"(min {min(times):.2f}, max {max(times):.2f})")
