#!/usr/bin/env bash
# Builds in Release and runs the core benchmarks; the last lines are the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DZELVANE_GUI=OFF
build-bench/bench/core_bench --benchmark_min_time=0.2 "$@"
