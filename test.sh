#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest:
#  1. the whole suite (core, tools, Qt widgets, end-to-end under Xvfb);
#  2. the core suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. a 10-second libFuzzer run of each fuzz target.
# Set ZELVANE_QUICK=1 to run only the first stage.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
jobs=$(nproc)

tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${ZELVANE_QUICK:-0}" != 1 ]; then
  echo "== sanitizer build"
  tools/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANE_SANITIZE=ON \
    -DZELVANE_GUI=OFF -DZELVANE_BENCH=OFF
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest --output-on-failure --timeout 900 -j "$jobs")
  echo "== fuzz smoke run"
  fuzz/run.sh 10
fi
echo "== full test suite"
cd build
ctest --output-on-failure --timeout 900 -j "$jobs"
