#!/usr/bin/env bash
# Exports the open map through the Start menu's "导出…" dialog, imports a
# browser's bookmarks file under the current node through "导入…", closes the
# window and checks both files: the export reads back as the map it came from,
# the saved map holds the bookmarks under its root.
# Usage: exchange.sh PROGRAM_DIR ZELVANE_MAP [SCREENSHOT_DIR]
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
shots=${3:-}
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"
cat >"$work/bookmarks.html" <<'HTML'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 ADD_DATE="1700000000">常用网站</H3>
    <DL><p>
        <DT><A HREF="https://www.example.org/" ADD_DATE="1700000001" ICON="data:image/png;base64,AA">例子</A>
        <HR>
        <DT><A HREF="https://www.debian.org/" TAGS="系统">Debian</A>
    </DL><p>
</DL><p>
HTML
json() { "$map_tool" dump --json "$1"; }
sons_before=$(sons e2e.zelv | wc -w)
json e2e.zelv >"$work/before.json"

start_display 1280x800
./zelvane >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(find_window 'e2e - Zelvane0.91')
[ -n "$win" ] || fail "no main window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }
# Opens the Start menu with a click on its button and picks the item that
# `downs` presses of Down reach (disabled items are passed over).
menu_item() {
  xdotool mousemove --window "$win" 30 15 sleep 0.2 click 1 sleep 0.6
  for _ in $(seq "$1"); do xdotool key Down sleep 0.1; done
  shot "$2"
  xdotool key Return
}
# Waits for the window $1 (an id) to close.
closed() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "the window $1 ($2) stayed open"
}
# The id of a visible window named exactly $1 other than $2, waiting up to 5 s.
other_window() {
  local w
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$2" | head -1) && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "${w:-}"
}

# With nothing to undo the menu's enabled items are 新建, 打开, 导入…, 导出…, 检查附件…
menu_item 4 menu-export
dialog=$(find_window '^导出$')
[ -n "$dialog" ] || fail "the export dialog did not open"
sleep 0.3
shot export-dialog
# JSON and the proposed file beside the map are the dialog's first choice.
xdotool windowactivate --sync "$dialog" key Return >/dev/null 2>&1 || true
closed "$dialog" 导出
for _ in $(seq 50); do [ -s e2e.json ] && break; sleep 0.1; done
[ -s e2e.json ] || fail "no e2e.json after the export"

menu_item 3 menu-import
dialog=$(find_window '^导入$')
[ -n "$dialog" ] || fail "the import dialog did not open"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 5 "$work/bookmarks.html"
sleep 0.3
shot import-dialog
xdotool key Return
closed "$dialog" 导入
report=$(other_window 导入 "$dialog")  # the report box has the dialog's caption
[ -n "$report" ] || fail "no report after the import"
sleep 0.3
shot import-report
xdotool windowactivate --sync "$report" key Return >/dev/null 2>&1 || true
closed "$report" 导入

xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after the close request"

# The export, imported as a new map, dumps as the map did before the import.
"$map_tool" import e2e.json -o back.zelv >/dev/null
json back.zelv | cmp -s - "$work/before.json" || fail "the exported JSON does not give back the map"
json e2e.zelv | python3 -c '
import json, sys
m = json.load(sys.stdin)
nodes = {n["index"]: n for n in m["nodes"]}
root = nodes[m["root"]]
sons = [e["node"] for e in root["sons"]["entries"]]
assert len(sons) == int(sys.argv[1]) + 1, sons
folder = nodes[sons[-1]]
assert folder["name"] == "常用网站", folder["name"]
marks = [nodes[e["node"]] for e in folder["sons"]["entries"]]
assert [(n["name"], n["attach"]) for n in marks] == [
    ("例子", "https://www.example.org/"), ("Debian", "https://www.debian.org/")], marks
print("ok: imported %s with %d bookmarks" % (folder["name"], len(marks)))
' "$sons_before" || fail "the saved map does not hold the imported bookmarks"
