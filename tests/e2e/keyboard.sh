#!/usr/bin/env bash
# The keyboard alone on the real program under Xvfb with openbox: the hot key
# hides and brings the window back with the search box ready, a pinyin
# abbreviation finds a node, Down and Ctrl+Enter run its attachment (a marker
# script, which records the environment it gets); then Tab, arrows and Enter walk the grid, Alt+F4 closes the window,
# and the saved map holds the reordered son list.
# Usage: keyboard.sh PROGRAM_DIR ZELVANE_MAP
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"

# The root 首页 with the sons 工作计划 (its attachment the marker script), 文档
# and 工具; 工作计划 has the son 工资.
cat >"$work/marker.sh" <<MARK
#!/bin/sh
env >"$work/launched.env"
echo launched >"$work/launched"
MARK
chmod +x "$work/marker.sh"
python3 - "$work/marker.sh" >map.json <<'PY'
import json, sys
names = ["", "首页", "工作计划", "文档", "工具", "工资"]
links = [(1, 2), (1, 3), (1, 4), (2, 5)]
nodes = []
for i, name in enumerate(names):
    sons = [{"node": s, "weight": 32} for f, s in links if f == i]
    fathers = [{"node": f, "weight": 32} for f, s in links if s == i]
    nodes.append({"index": i, "time": 46000.0, "nameColor": 0, "isUrl": False,
                  "fathers": {"count": len(fathers), "entries": fathers},
                  "sons": {"count": len(sons), "entries": sons},
                  "name": name, "param": "", "attach": sys.argv[1] if i == 2 else "",
                  "note": ""})
print(json.dumps({"format": "zelvane-map", "version": 1, "count": 5, "root": 1,
                  "nodes": nodes}, ensure_ascii=False))
PY
rm -f e2e.zelv
"$map_tool" import map.json -o e2e.zelv >/dev/null || fail "could not make the map"

[ "$(sons e2e.zelv)" = "2 3 4" ] || fail "the map's root has the sons '$(sons e2e.zelv)'"

start_display 1280x800
# As on a Wayland session, where the program picks its Qt platform itself: what
# it starts must still get the user's environment, not its choice.
env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY=zelvane-e2e-none \
  ZELVANE_USER_MARK=kept DESKTOP_STARTUP_ID=zelvane-e2e_TIME0 ./zelvane >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(find_window 'e2e - Zelvane0.91')
[ -n "$win" ] || fail "no window"
sleep 0.5
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.3; }

# The hot key (Alt+W) takes the window away and brings it back, ready to type.
keys alt+w
for _ in $(seq 50); do xdotool search --onlyvisible --name 'e2e - Zelvane0.91' >/dev/null || break; sleep 0.1; done
keys alt+w
[ -n "$(find_window 'e2e - Zelvane0.91')" ] || fail "the hot key did not bring the window back"
sleep 0.3
xdotool type --delay 80 gzjh
sleep 0.3
keys Down ctrl+Return
for _ in $(seq 50); do [ -f "$work/launched" ] && break; sleep 0.1; done
[ -f "$work/launched" ] || fail "Ctrl+Enter on the found node did not run its attachment"
grep -qx 'ZELVANE_USER_MARK=kept' "$work/launched.env" || fail "the user's variable did not arrive"
grep -qx 'WAYLAND_DISPLAY=zelvane-e2e-none' "$work/launched.env" || fail "WAYLAND_DISPLAY lost"
if grep -E '^(QT_QPA_PLATFORM|DESKTOP_STARTUP_ID)=' "$work/launched.env"; then
  fail "the program's own Qt platform or start-up id reached what it started"
fi

# Esc closes the list; Tab to the grid (focus at the centre); Back with nowhere
# to go leaves the grid as it is; Right to 工作计划, Down to 文档 (the root's
# second son), Enter drops it into the chain row, Enter brings it into the
# centre: it becomes the root's first son.
keys Escape
[ -n "$(find_window 'e2e - Zelvane0.91')" ] || fail "Esc with the find list open hid the window"
keys Tab alt+Left BackSpace Right Down Return Return

# From a tool button "/" leads to the search box; the found node runs again.
rm -f "$work/launched"
keys Tab slash
xdotool type --delay 80 gzjh
sleep 0.3
keys Down ctrl+Return
for _ in $(seq 50); do [ -f "$work/launched" ] && break; sleep 0.1; done
[ -f "$work/launched" ] || fail "\"/\" on a tool button did not lead to the search box"
# Esc closes the list, the next Esc in the search box hides the window.
keys Escape
[ -n "$(find_window 'e2e - Zelvane0.91')" ] || fail "the first Esc hid the window"
keys Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name 'e2e - Zelvane0.91' >/dev/null || break; sleep 0.1; done
xdotool search --onlyvisible --name 'e2e - Zelvane0.91' >/dev/null \
  && fail "Esc in the search box did not hide the window"
keys alt+w
[ -n "$(find_window 'e2e - Zelvane0.91')" ] || fail "the hot key did not bring the window back"
keys alt+F4
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after Alt+F4"
got=$(sons e2e.zelv)
[ "$got" = "3 2 4" ] || fail "root's sons are '$got', expected '3 2 4'"
echo "ok: launched by pinyin initials; root's sons 2 3 4 -> $got"
