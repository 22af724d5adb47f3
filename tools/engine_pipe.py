"""A chess engine driven over its standard input and output, as an interface drives one.

Lines are read through select with a deadline, so that an engine that hangs
fails the read instead of the script, and one that ends is told apart from
one that is only slow.
"""

import os
import select
import shlex
import subprocess
import time


class EngineError(Exception):
    """The engine ended, closed its input or did not answer in time.

    lines holds what it wrote during the failed read, for the report."""

    def __init__(self, message, lines=()):
        super().__init__(message)
        self.lines = list(lines)


class EngineTimeout(EngineError):
    pass


class Engine:
    def __init__(self, command, name=None):
        """command: a list of words, or one string split as a shell would (such as "wine64 tarnic.exe")."""
        words = shlex.split(command) if isinstance(command, str) else list(command)
        self.name = name or os.path.basename(words[0])
        self.proc = subprocess.Popen(words, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0)
        self.buffer = b""

    def send(self, *lines):
        """The lines in one write, so that the engine may find them all waiting at once."""
        try:
            self.proc.stdin.write("".join(line + "\n" for line in lines).encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError) as exc:
            raise EngineError(f"{self.name} closed its input: {exc}")

    def read_line(self, deadline, lines=()):
        """The next line, without its line end; deadline is a time.monotonic() value."""
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise EngineTimeout(f"{self.name} timed out", lines)
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise EngineError(f"{self.name} exited with status {self.proc.poll()}", lines)
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace").rstrip("\r")

    def read_until(self, match, seconds):
        """The lines up to and including the first that starts with match (a string)
        or that match accepts (a function of the line)."""
        accept = match if callable(match) else (lambda line: line.startswith(match))
        deadline = time.monotonic() + seconds
        lines = []
        while True:
            lines.append(self.read_line(deadline, lines))
            if accept(lines[-1]):
                return lines

    def start_uci(self, options=(), seconds=10):
        """uci, then each (name, value) as a setoption, then isready; returns the uci lines."""
        self.send("uci")
        offered = self.read_until("uciok", seconds)
        self.send(*(f"setoption name {name} value {value}" for name, value in options), "isready")
        self.read_until("readyok", seconds)
        return offered

    def close(self, quit_line="quit"):
        try:
            self.send(quit_line)
            self.proc.wait(timeout=5)
        except (EngineError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


def report_faults(faults, passed, failed):
    """Prints each fault and the tally a test script ends with; returns its exit status."""
    for fault in faults:
        print("FAULT", fault)
    print(f"{passed} passed, {failed} failed")
    return 1 if faults else 0
