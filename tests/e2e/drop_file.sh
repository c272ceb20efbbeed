#!/usr/bin/env bash
# Drags a real file from another program's window onto a node of the real
# program (X drag and drop, moved by xdotool), accepts the paste-choice dialog
# with Enter (a new son), closes the window and checks the saved map.
# Usage: drop_file.sh PROGRAM_DIR ZELVANE_MAP DRAG_SOURCE
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
drag_source=$(realpath "$3")
source "$(dirname "$0")/lib.sh"
mkdir -p "$work/files"
copy_program "$program_dir" "$map_tool"
dropped="$work/files/report.final.txt"
echo "content" > "$dropped"

json() { "$map_tool" dump --json e2e.zelv; }
target=$(json | python3 -c '
import json, sys
m = json.load(sys.stdin)
root = next(n for n in m["nodes"] if n["index"] == m["root"])
print(root["sons"]["entries"][0]["node"])')
count_before=$(json | python3 -c 'import json, sys; print(len(json.load(sys.stdin)["nodes"]))')

start_display 1280x800

./zelvane >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(find_window 'e2e - Zelvane0.91')
[ -n "$win" ] || fail "no main window"
"$drag_source" "$dropped" >"$work/source.log" 2>&1 &
pids+=($!)
src=$(find_window '^drag-source$')
[ -n "$src" ] || fail "no drag source window"
xdotool windowmove --sync "$src" 0 0 >/dev/null 2>&1 || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH, HEIGHT of the main window

# Cell (6, 14), the root's first son: the grid (1520 x 1104) centred between
# the top bar (31) and the status bar (21), a 1-pixel frame, 138 x 38 cells.
left=$(( (WIDTH - 1520) / 2 )); top=$(( (HEIGHT + 31 - 21 - 1104) / 2 ))
cx=$(( left + 1 + 6 * 138 + 40 )); cy=$(( top + 1 + 14 * 38 + 19 ))

# Press in the source, travel to the cell in small steps, release there.
xdotool mousemove --window "$src" 60 50 sleep 0.3 mousedown 1 sleep 0.3
for step in 10 20 40 60; do xdotool mousemove --window "$src" $((60 + step)) $((50 + step)) sleep 0.1; done
for _ in 1 2 3 4 5; do xdotool mousemove --window "$win" $((cx - 5)) "$cy" sleep 0.15; xdotool mousemove --window "$win" "$cx" "$cy" sleep 0.15; done
xdotool mouseup 1
dialog=$(find_window '^请选择粘贴内容$')
[ -n "$dialog" ] || fail "the paste-choice dialog did not open (source: $(cat "$work/source.log"))"
grep -q 'drop action 1' "$work/source.log" || fail "the drop was not a copy: $(cat "$work/source.log")"
xdotool windowactivate --sync "$dialog" key Return >/dev/null 2>&1 || true
for _ in $(seq 50); do xdotool search --onlyvisible --name '^请选择粘贴内容$' >/dev/null 2>&1 || break; sleep 0.1; done

xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after the close request"

[ -f "$dropped" ] || fail "the dragged file was moved away"
json | python3 -c '
import json, sys
m = json.load(sys.stdin)
target, before, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
nodes = {n["index"]: n for n in m["nodes"]}
assert len(nodes) == before + 1, "expected one new node, have %d (before %d)" % (len(nodes), before)
new = max(nodes)
n = nodes[new]
assert n["name"] == "report.final", n
assert n["attach"] == path, n
fathers = [e["node"] for e in n["fathers"]["entries"]]
assert fathers == [target], fathers
sons = [e["node"] for e in nodes[target]["sons"]["entries"]]
assert sons[-1] == new, sons
print("ok: node %d %s under %d" % (new, n["name"], target))' "$target" "$count_before" "$dropped" \
  || fail "the saved map does not hold the dropped file as a new son"
