#!/usr/bin/env bash
# Runs the torture test of the keeper with random seeds for SECONDS (default
# 60): each failing seed is printed with its findings and the trace of its
# steps; seeds showing a kind of fault that tests/torture/seeds.txt holds fewer than
# three seeds of are added to it (the test suite plays them again).
# Needs root for the small tmpfs disks (else disk faults are made by failing writes).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${BUILD_DIR:-build}
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target zelvane-torture -j 2 >/dev/null
exec "$build/tests/torture/zelvane-torture" --seconds "$seconds" --record-new tests/torture/seeds.txt
