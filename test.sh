#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest:
#  1. the whole suite (core, tools, Qt widgets, end-to-end under Xvfb), built
#     in `build`, the folder ./run.sh uses too;
#  2. the core suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#     built with clang in `build-asan`, where the fuzz targets are built too;
#  3. a 10-second libFuzzer run of each fuzz target.
# Each stage's wall and processor time is printed as it ends.
# Set ZELVANE_QUICK=1 to run only the first stage.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
# Debian's programs first: the tests are written against them, and a version
# manager's shims (a `python3` that is a shell script) cost tens of
# milliseconds a call and may lack the system's modules (python3-dbus, -gi).
export PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

tick=$(getconf CLK_TCK)
# Processor time (user + system, in ticks) of this shell's finished children.
children_cpu() { local s; read -r -a s < /proc/$$/stat; echo $(( s[15] + s[16] )); }
total_start=$SECONDS total_cpu=$(children_cpu)
report=()
# stage NAME COMMAND...: runs COMMAND and prints its wall and processor time.
stage() {
  local name=$1; shift
  local start=$SECONDS cpu=$(children_cpu)
  echo "== $name"
  "$@"
  local line
  line=$(awk -v n="$name" -v w=$((SECONDS - start)) -v c=$(($(children_cpu) - cpu)) -v t="$tick" \
         'BEGIN { printf "%-24s %4d s wall %7.1f s processor", n, w, c / t }')
  echo "== $line"
  report+=("$line")
}

run_ctest() { (cd "$1" && ctest --output-on-failure --timeout 900 -j "$jobs"); }

stage "packages" tools/install-deps.sh
stage "build" tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "full test suite" run_ctest build
if [ "${ZELVANE_QUICK:-0}" != 1 ]; then
  export CC=clang CXX=clang++
  stage "sanitizer build" tools/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVANE_SANITIZE=ON -DZELVANE_FUZZ=ON -DZELVANE_GUI=OFF -DZELVANE_BENCH=OFF
  stage "sanitizer tests" run_ctest build-asan
  stage "fuzz smoke run" env FUZZ_BUILD=build-asan fuzz/run.sh 10
fi
echo "== times"
printf '%s\n' "${report[@]}"
awk -v w=$((SECONDS - total_start)) -v c=$(($(children_cpu) - total_cpu)) -v t="$tick" \
  'BEGIN { printf "%-24s %4d s wall %7.1f s processor\n", "all", w, c / t }'
