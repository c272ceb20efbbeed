#!/usr/bin/env bash
# Writes cmake/startup-order.txt: the program's own functions that a start
# runs (the window shown with a full map of 1023 nodes, the first save after
# it, the end of the session), as a Release build names them. The Release link
# puts them first in the program's code, so that a start touches a few of its
# pages instead of nearly all of them. Found by running the program once under
# callgrind, in a private X server with openbox and a session bus.
# Run it again after large changes to what a start does: a function missing
# from the list only lands among the others, as without the list.
#   tools/startup-order.sh [SECONDS]   (how long the program runs, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
for tool in valgrind Xvfb openbox dbus-run-session nm python3; do
  command -v "$tool" >/dev/null || { echo "startup-order: $tool is needed (apt install valgrind)" >&2; exit 1; }
done
build=${BUILD:-build-order}
tools/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -- zelvane zelvane-map zelvane_runtime_files >/dev/null
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
app="$work/app"
mkdir -p "$app" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp -r "$build/shell/zelvane" "$build/shell/res" "$app/"
"$build/tools/zelvane-map" generate "$app/full.zelv" --count 1023 >/dev/null
printf '[常规]\r\n打开文件=%s\r\n音效=0\r\n' "$app/full.zelv" | iconv -f UTF-8 -t GB18030 >"$app/zelvane.ini"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
openbox >/dev/null 2>&1 &
sleep 0.5
# SIGTERM ends the session as a desktop does (the map saved), and callgrind
# writes its counts as the program exits.
(cd "$app" && dbus-run-session -- bash -c '
  valgrind --tool=callgrind --callgrind-out-file="$1" --dump-instr=no --compress-strings=no \
    ./zelvane >/dev/null 2>&1 & pid=$!
  sleep "$2"; kill -TERM $pid; wait $pid' _ "$work/callgrind.out" "$seconds") || true
python3 - "$work/callgrind.out" "$build/shell/zelvane" >cmake/startup-order.txt <<'PY'
import subprocess, sys
# Functions of the program file that ran, by their demangled names as callgrind gives them.
ran, obj = set(), None
for line in open(sys.argv[1], errors="replace"):
    if line.startswith("ob="):
        obj = line[3:].strip()
    elif line.startswith("fn=") and obj and obj.endswith("/zelvane"):
        ran.add(line[3:].strip())
def symbols(*flags):
    out = subprocess.run(["nm", "--defined-only", *flags, sys.argv[2]], capture_output=True,
                         text=True, check=True).stdout
    return [line.split(None, 2) for line in out.splitlines()]
# The linker wants the mangled names: nm lists both in the same order.
for (_, kind, mangled), (_, _, demangled) in zip(symbols(), symbols("-C")):
    if kind in "tTwW" and demangled in ran:
        print(mangled)
PY
echo "startup-order: $(wc -l <cmake/startup-order.txt) functions in cmake/startup-order.txt"
