#!/usr/bin/env bash
# Starts the real program from a copy of its folder with a prepared map and
# settings file, clicks two nodes, closes the window through the window
# manager, and checks that the map file holds the reordered son list.
# Usage: click_and_close.sh PROGRAM_DIR ZELVANE_MAP
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"

read -r a b c rest <<<"$(sons e2e.zelv)"
[ -n "$c" ] || fail "the sample root needs three sons"

start_display 1280x800

./zelvane >"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(find_window 'e2e - Zelvane0.91')
[ -n "$win" ] || fail "no window (log: $(cat "$work/log"))"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH, HEIGHT of the client area

# Where a cell is: the grid (1520 x 1104 with the default width) centred
# between the top bar (31) and the status bar (21), a 1-pixel frame, 138 x 38 cells.
cell() {
  local col=$1 row=$2
  local left=$(( (WIDTH - 1520) / 2 )) top=$(( (HEIGHT + 31 - 21 - 1104) / 2 ))
  echo $(( left + 1 + col * 138 + 20 )) $(( top + 1 + row * 38 + 19 ))
}
click() {
  xdotool mousemove --window "$win" $(cell "$1" "$2") sleep 0.2 click 1 sleep 0.3
}
# The root's third son (row 16 of column 6), then what is then its second (row 15).
click 6 16
click 6 15

xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after the close request"

got=$(sons e2e.zelv)
# Clicking c made it first ([c b a]); clicking b then swapped it to the front.
[ "$got" = "$b $c $a${rest:+ $rest}" ] || fail "root's sons are '$got', expected '$b $c $a${rest:+ $rest}'"
grep -aq 'e2e.zelv' zelvane.ini || fail "the exit settings do not name the map"
echo "ok: root's sons $a $b $c -> $got"
