#!/usr/bin/env bash
# A click on an attachment that the desktop's opener cannot open: the real
# program shows the failure box, stays usable, and "打开所在文件夹" hands the
# file's folder to the opener. The opener is a stand-in on PATH that logs its
# argument and fails for files.
# Usage: failed_launch.sh PROGRAM_DIR ZELVANE_MAP
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"

mkdir -p "$work/files" "$work/bin"
echo "content" > "$work/files/报告.txt"
cat > "$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$1" >> "$work/opened.log"
[ -d "\$1" ] && exit 0
exit 3
OPENER
chmod +x "$work/bin/xdg-open"
rm -f e2e.zelv
"$map_tool" import --format folder "$work/files" -o e2e.zelv > /dev/null

start_display 1280x800
PATH="$work/bin:$PATH" ./zelvane > "$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(find_window 'e2e - Zelvane0.91')
[ -n "$win" ] || fail "no main window"
xdotool windowactivate --sync "$win" > /dev/null 2>&1 || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH, HEIGHT of the client area

# The root's only son lies right of the centre (column 6, row 14 of the
# 11 x 29 grid of 138 x 38 cells); its picture is in the cell's right part.
left=$(( (WIDTH - 1520) / 2 )) top=$(( (HEIGHT + 31 - 21 - 1104) / 2 ))
xdotool mousemove --window "$win" $(( left + 1 + 6 * 138 + 120 )) $(( top + 1 + 14 * 38 + 19 )) \
  sleep 0.2 click 1

box=$(find_window '^Zelvane$')
[ -n "$box" ] || fail "no failure box (opener log: $(cat "$work/opened.log" 2> /dev/null))"
[ "$(head -1 "$work/opened.log")" = "$work/files/报告.txt" ] \
  || fail "the opener was given '$(head -1 "$work/opened.log")'"
kill -0 "$app" || fail "the program ended"

# "确定" has the focus; the next button opens the folder.
xdotool windowactivate --sync "$box" key Tab sleep 0.2 key space > /dev/null 2>&1 || true
for _ in $(seq 50); do [ "$(wc -l < "$work/opened.log")" -ge 2 ] && break; sleep 0.1; done
[ "$(sed -n 2p "$work/opened.log")" = "$work/files" ] \
  || fail "the folder was not opened: $(cat "$work/opened.log")"
sleep 0.3
[ -z "$(xdotool search --onlyvisible --name '^Zelvane$' 2> /dev/null)" ] || fail "the box is still open"
kill -0 "$app" || fail "the program ended"
echo "ok: failure box shown, folder opened"
