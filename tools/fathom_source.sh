#!/usr/bin/env bash
# Fathom's C source for the MinGW builds, which cannot link Debian's Linux
# library: Debian's source package, fetched with apt-get and unpacked into
# the folder given (default build-fathom, which git ignores) the first time.
# Prints the folder that holds src/tbprobe.c. Needs a deb-src line for the
# system's Debian suite and dpkg-dev (.ci/run adds both).
set -eu
dest=${1:-build-fathom}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
source_of() { find "$dest" -maxdepth 3 -path '*/src/tbprobe.c' | sort | tail -n 1; }
found=$(source_of)
if [ -z "$found" ]; then
  if ! (cd "$dest" && apt-get source fathom >&2); then
    echo "fathom_source: 'apt-get source fathom' failed: add a deb-src line for this Debian suite" \
      "and install dpkg-dev" >&2
    exit 1
  fi
  found=$(source_of)
fi
if [ -z "$found" ]; then
  echo "fathom_source: no src/tbprobe.c under $dest" >&2
  exit 1
fi
dirname "$(dirname "$found")"
