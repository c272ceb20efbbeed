#!/usr/bin/env bash
# The map as a screen reader reads it: the program under its own X server,
# session bus and accessibility bus, its tree read by read_tree.py through
# AT-SPI while xdotool presses the keys.
# Usage: with_bridge.sh atspi.sh PROGRAM_DIR ZELVANE_MAP
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Run under with_bridge.sh: a private session bus and home.
python=${ZELVANE_PYTHON:?run through with_bridge.sh}
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
source "$here/../e2e/lib.sh"
copy_program "$program_dir" "$map_tool"

# The root 首页, its father 来源, its sons 工作计划 (the marker script as its
# attachment, a note of two lines), 文档 (a file that is gone) and 工具.
cat >"$work/marker.sh" <<MARK
#!/bin/sh
echo launched >"$work/launched"
MARK
chmod +x "$work/marker.sh"
"$python" - "$work/marker.sh" >map.json <<'PY'
import json, sys
names = ["", "首页", "工作计划", "文档", "工具", "来源"]
links = [(1, 2), (1, 3), (1, 4), (5, 1)]
attach = {2: sys.argv[1], 3: "/nowhere/报告.pdf"}
notes = {2: "本周要做的\n第二行"}
nodes = []
for i, name in enumerate(names):
    sons = [{"node": s, "weight": 32} for f, s in links if f == i]
    fathers = [{"node": f, "weight": 32} for f, s in links if s == i]
    nodes.append({"index": i, "time": 46000.0, "nameColor": 0, "isUrl": False,
                  "fathers": {"count": len(fathers), "entries": fathers},
                  "sons": {"count": len(sons), "entries": sons},
                  "name": name, "param": "", "attach": attach.get(i, ""),
                  "note": notes.get(i, "")})
print(json.dumps({"format": "zelvane-map", "version": 1, "count": 5, "root": 1,
                  "nodes": nodes}, ensure_ascii=False))
PY
rm -f e2e.zelv
"$map_tool" import map.json -o e2e.zelv >/dev/null || fail "could not make the map"

start_display 1280x800
export XDG_RUNTIME_DIR=$ZELVANE_A11Y_HOME/runtime  # the accessibility bus's socket is there
dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR 2>/dev/null || true
./zelvane >"$work/log" 2>&1 &
pids+=($!)
[ -n "$(find_window 'e2e - Zelvane0.91')" ] || fail "no window"
"$python" "$here/read_tree.py" "$work/launched" || fail "the tree read through AT-SPI is not as expected"
