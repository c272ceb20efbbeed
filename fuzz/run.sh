#!/usr/bin/env bash
# fuzz/run.sh [SECONDS [TARGET...]]: runs each fuzz target (default: all of
# them) for SECONDS (default 60) from the seed corpus and prints executions and
# findings. Findings are left in build-fuzz/findings/<target>/; copy each into
# fuzz/corpus/<target>/ once fixed, so the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ $# -eq 0 ] && targets=(map ini codec path message recovery backupid find notice merge arrival)
build=${FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVANE_FUZZ=ON -DZELVANE_GUI=OFF -DZELVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_map fuzz_ini fuzz_codec fuzz_path fuzz_message fuzz_recovery fuzz_backupid fuzz_find \
  fuzz_notice fuzz_merge fuzz_arrival >/dev/null
# The importers' targets.
[ $# -eq 0 ] && targets+=(jsonmap outline bookmarks)
cmake --build "$build" -j "$(nproc)" --target fuzz_jsonmap fuzz_outline fuzz_bookmarks >/dev/null
# The desktop portal's answers, where Qt D-Bus is installed.
if [ $# -eq 0 ] && cmake --build "$build" -j "$(nproc)" --target fuzz_portal >/dev/null 2>&1; then
  targets+=(portal)
elif [[ " ${targets[*]} " == *" portal "* ]]; then
  cmake --build "$build" -j "$(nproc)" --target fuzz_portal >/dev/null
fi
# Each target runs on one core; as many run side by side as there are cores.
fuzz_one() {
  local target=$1 work="$build/work/$1" findings="$build/findings/$1"
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/" \
    -print_final_stats=1 >"$build/fuzz_$target.log" 2>&1 || true
}
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then wait -n || true; running=$((running - 1)); fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait
status=0
printf '%-8s %12s %9s\n' target executions findings
for target in "${targets[@]}"; do
  log="$build/fuzz_$target.log" findings="$build/findings/$target"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$findings" -type f | wc -l)
  printf '%-8s %12s %9s\n' "$target" "${runs:-0}" "$found"
  if [ "$found" -ne 0 ]; then
    status=1
    grep -m 5 -E 'ERROR|SUMMARY|==[0-9]+==' "$log" || true
  fi
done
exit $status
