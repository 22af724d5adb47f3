#!/usr/bin/env python3
"""Milliseconds from launching the engine to reading "readyok" (median of N runs).

Usage: tools/lab/startup_time.py [ENGINE_COMMAND] [RUNS]
"""
import statistics
import sys

from bench import startup_times

engine = sys.argv[1] if len(sys.argv) > 1 else "build/tarnic"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
times = startup_times(engine, runs)
print(f"startup to readyok: median {statistics.median(times):.1f} ms over {runs} runs "
      f"(min {min(times):.1f}, max {max(times):.1f})")
