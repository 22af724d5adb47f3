"""The ten benchmark positions, read from the file the engine's "bench" is compiled from."""

import os
import re

POSITIONS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "diag",
                              "bench_positions.inc")


def read_positions(path=POSITIONS_FILE):
    """The quoted strings of the file, in order: position 1 first."""
    with open(path) as f:
        return re.findall(r'"([^"]*)"', f.read())


BENCH_FENS = read_positions()
