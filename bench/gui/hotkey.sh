#!/usr/bin/env bash
# The hot key under Xvfb + openbox: from Alt+W sent through XTest to the main
# window shown, exposed, painted and its search box focused, with a full map of
# 1023 nodes. Prints the median and the 90th percentile over ROUNDS (default 20).
# Usage: bench/gui/hotkey.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench-gui}
rounds=${ROUNDS:-20}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target hot-key-probe zelvane-map zelvane_runtime_files >/dev/null

source tests/e2e/lib.sh
start_display 1920x1200
app=$work/app
mkdir "$app"
cp -r "$build/shell/res" "$app/"
"$build/tools/zelvane-map" generate "$app/full.zelv" --count 1023 >/dev/null
printf '[常规]\n打开文件=full.zelv\n音效=0\n热键=32855\n' | iconv -f UTF-8 -t GB18030 >"$app/zelvane.ini"

(cd "$app" && XDG_RUNTIME_DIR=$work/runtime timeout 120 "$OLDPWD/$build/bench/gui/hot-key-probe" "$rounds") \
  >"$work/times" 2>"$work/log" || true
python3 - "$work/times" "$rounds" <<'PY'
import statistics, sys
t = sorted(float(x) for x in open(sys.argv[1]).read().split())
if len(t) < int(sys.argv[2]):
    sys.exit(f"only {len(t)} of {sys.argv[2]} rounds finished")
p90 = t[min(len(t) - 1, int(round(0.9 * len(t))) - 1)]
print(f"hot key to window ready: median {statistics.median(t):.2f} ms, 90th percentile "
      f"{p90:.2f} ms [{t[0]:.2f}-{t[-1]:.2f}] over {len(t)} rounds (target: 90th within 16.7)")
PY
