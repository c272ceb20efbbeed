#!/usr/bin/env bash
# The real program under Xvfb and openbox, and another machine's version of
# its map arriving through a sync engine (played here by the map tool and a
# rename, as sync engines write): the window merges it with its own unsaved
# clicks, shows and saves the merged map at once, says so in the status bar,
# and leaves no second file. Then a Syncthing conflict file appears beside the
# map: it is merged too, and moved into the backups.
#   sync_merge.sh PROGRAM_DIR ZELVANE_MAP
# Screenshots go to $SCREENSHOTS when it is set.
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"

start_display 1280x800

./zelvane >>"$work/log" 2>&1 &
app=$!
pids+=($app)
win=$(find_window 'e2e - Zelvane0.91')
[ -n "$win" ] || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
cell() {
  local col=$1 row=$2
  local left=$(( (WIDTH - 1520) / 2 )) top=$(( (HEIGHT + 31 - 21 - 1104) / 2 ))
  echo $(( left + 1 + col * 138 + 20 )) $(( top + 1 + row * 38 + 19 ))
}
click() { xdotool mousemove --window "$win" $(cell "$1" "$2") sleep 0.2 click 1 sleep 0.3; }
two_clicks() { click 6 16; click 6 15; }
shot() { [ -n "${SCREENSHOTS:-}" ] && import -window root "$SCREENSHOTS/sync-merge-$1.png" 2>/dev/null || true; }
rotated() { read -r a b c rest <<<"$1"; echo "$b $c $a${rest:+ $rest}"; }
name_of() {
  "$map_tool" dump --json "$1" | python3 -c '
import json, sys
m = json.load(sys.stdin)
print(next(n["name"] for n in m["nodes"] if n["index"] == int(sys.argv[1])))' "$2"
}
# another_version FROM NODE NAME OUT: FROM with node NODE renamed, as another machine would save it.
another_version() {
  "$map_tool" export "$1" --format json -o "$work/v.json"
  python3 - "$work/v.json" "$2" "$3" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
next(n for n in m["nodes"] if n["index"] == int(sys.argv[2]))["name"] = sys.argv[3]
json.dump(m, open(sys.argv[1], "w"), ensure_ascii=False)
PY
  "$map_tool" import "$work/v.json" -o "$4" >/dev/null
}

# The window's clicks reach the file by prompt saving.
expected=$(rotated "$(sons e2e.zelv)")
two_clicks
for _ in $(seq 50); do [ "$(sons e2e.zelv)" = "$expected" ] && break; sleep 0.1; done
[ "$(sons e2e.zelv)" = "$expected" ] || fail "prompt saving did not write the clicks"

# More clicks, not saved yet, while the other machine renames node 7.
another_version e2e.zelv 7 '来自笔记本的计划' "$work/theirs.zelv"
two_clicks
ours=$(rotated "$expected")
cp "$work/theirs.zelv" .e2e.zelv.syncthing.tmp && mv .e2e.zelv.syncthing.tmp e2e.zelv
for _ in $(seq 30); do
  [ "$(name_of e2e.zelv 7)" = '来自笔记本的计划' ] && [ "$(sons e2e.zelv)" = "$ours" ] && break
  sleep 0.1
done
[ "$(name_of e2e.zelv 7)" = '来自笔记本的计划' ] || fail "the other machine's change is not in the file"
[ "$(sons e2e.zelv)" = "$ours" ] || fail "the window's clicks are not in the merged file: $(sons e2e.zelv), not $ours"
sleep 0.3
shot merged
ls e2e\ \(冲突\ *\).zelv >/dev/null 2>&1 && fail "a copy beside was left: $(ls)"

# A conflict file left by Syncthing: merged, and moved into the backups.
another_version e2e.zelv 5 '笔记本上改的工作' "$work/conflict.zelv"
cp "$work/conflict.zelv" 'e2e.sync-conflict-20261216-093000-ABCDEFG.zelv'
for _ in $(seq 50); do [ -e 'e2e.sync-conflict-20261216-093000-ABCDEFG.zelv' ] || break; sleep 0.1; done
[ -e 'e2e.sync-conflict-20261216-093000-ABCDEFG.zelv' ] && fail "the conflict file is still there"
for _ in $(seq 30); do [ "$(name_of e2e.zelv 5)" = '笔记本上改的工作' ] && break; sleep 0.1; done
[ "$(name_of e2e.zelv 5)" = '笔记本上改的工作' ] || fail "the conflict file's change is not in the map"
[ -n "$(find "$XDG_DATA_HOME/zelvane/backups" -name '*.zelv' -exec cmp -s {} "$work/conflict.zelv" \; -print)" ] ||
  fail "the conflict file is not in the backups"
sleep 0.3
shot conflict-file

# Closing saves without a question: the file is the one the window last merged.
xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && { shot stuck; fail "the program did not end (a question?)"; }
[ "$(name_of e2e.zelv 7)" = '来自笔记本的计划' ] || fail "closing lost the merged change"
echo "ok: merged the other machine's version with the window's clicks, and the conflict file"
