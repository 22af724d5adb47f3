#!/usr/bin/env python3
"""Milliseconds from writing "stop" during "go infinite" to reading "bestmove" (median of N).

Usage: tools/lab/stop_latency.py [ENGINE_COMMAND] [RUNS] [THREADS]; the engine may be a command line such as
"wine64 build-windows/tarnic.exe".
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from engine_pipe import Engine  # noqa: E402

command = sys.argv[1] if len(sys.argv) > 1 else "build/tarnic"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
threads = int(sys.argv[3]) if len(sys.argv) > 3 else 1

times = []
for i in range(runs):
    engine = Engine(command)
    engine.send("uci", f"setoption name Threads value {threads}", "position startpos", "go infinite")
    engine.read_until("uciok", 10)
    time.sleep(0.3 + 0.05 * (i % 5))
    start = time.monotonic()
    engine.send("stop")
    engine.read_until("bestmove", 10)
    times.append((time.monotonic() - start) * 1000)
    engine.close()
print(f"stop to bestmove, {threads} threads: median {statistics.median(times):.2f} ms over {runs} runs "
      f"(min {min(times):.2f}, max {max(times):.2f})")
