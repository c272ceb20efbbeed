#!/usr/bin/env bash
# The real program under Xvfb and openbox: the map survives the end of the
# session, and prompt saving writes it while the window stays open.
#   session_end.sh PROGRAM_DIR ZELVANE_MAP CASE
# CASE: sigterm sighup sigint  (the signal after two clicks: the map and the
#                               settings on disk are as closing the window leaves them)
#       xloss                  (the X server goes away instead)
#       prompt                 (two clicks, then the file holds them within ~2 s, with
#                               the window still open; SIGKILL afterwards loses nothing)
#       recovery-term          (a new map and SIGTERM: a recovery copy; the next start
#                               offers it, and it opens in the window)
#       recovery-kill          (a new map, prompt saving, then SIGKILL: the same)
#       sigterm-question       (SIGTERM while the close asks whether to save a new
#                               map: it is kept as a recovery copy)
#       replaced               (another program replaces the file while the window is
#                               open; the next prompt save keeps its version and saves
#                               the window's map beside it, and says so once)
#       synced-after-save      (two clicks saved by prompt saving, then a sync client
#                               renames its version into place, then SIGTERM: the
#                               clicks are kept beside it, and the next start says so)
#       bad-start-map          (a first start with a missing map on the command line:
#                               a box names it, the sample map is made and opens, and
#                               stays remembered)
# Screenshots go to $SCREENSHOTS when it is set.
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
CASE=$3
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"
export XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data

read -r a b c rest <<<"$(sons e2e.zelv)"
[ -n "$c" ] || fail "the sample root needs three sons"
expected="$b $c $a${rest:+ $rest}"

start_display 1280x800

start_program() {
  ./zelvane >>"$work/log" 2>&1 &
  app=$!
  pids+=($app)
}
# wait_end SECONDS: sets `status` to the program's exit status, or fails.
wait_end() {
  for _ in $(seq $(($1 * 10))); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the program did not end"
  status=0
  wait "$app" || status=$?
}
cell() {
  local col=$1 row=$2
  local left=$(( (WIDTH - 1520) / 2 )) top=$(( (HEIGHT + 31 - 21 - 1104) / 2 ))
  echo $(( left + 1 + col * 138 + 20 )) $(( top + 1 + row * 38 + 19 ))
}
click() {
  xdotool mousemove --window "$win" $(cell "$1" "$2") sleep 0.2 click 1 sleep 0.3
}
open_window() {
  win=$(find_window "$1")
  [ -n "$win" ] || fail "no window '$1'"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
}
two_clicks() {
  click 6 16
  click 6 15
}
shot() { [ -n "${SCREENSHOTS:-}" ] && import -window root "$SCREENSHOTS/$CASE-$1.png" 2>/dev/null || true; }
# new_map NAME: Start menu, New, the name, Enter.
new_map() {
  xdotool mousemove --window "$win" 35 15 click 1 sleep 0.5 key Down Return
  [ -n "$(find_window '新建文档')" ] || fail "no new-map dialog"
  sleep 0.3
  xdotool type --delay 50 "$1"
  xdotool key Return
  open_window "$1.zelv - Zelvane0.91"
}
# The recovery copies, as an array.
copies() { shopt -s nullglob; copies=("$XDG_STATE_HOME"/zelvane/recovery/*.zelv); shopt -u nullglob; }

case $CASE in
  sigterm|sighup|sigint)
    start_program
    open_window 'e2e - Zelvane0.91'
    two_clicks
    rm -f zelvane.ini
    kill -"${CASE#sig}" "$app"
    wait_end 10
    [ "$status" = 0 ] || fail "exit status $status after $CASE"
    got=$(sons e2e.zelv)
    [ "$got" = "$expected" ] || fail "root's sons are '$got', expected '$expected'"
    grep -aq 'e2e.zelv' zelvane.ini || fail "the exit settings were not written"
    echo "ok ($CASE): root's sons $got, settings written, status 0"
    ;;
  xloss)
    start_program
    open_window 'e2e - Zelvane0.91'
    two_clicks
    kill "$X_SERVER_PID"  # the X server goes away
    wait_end 10
    got=$(sons e2e.zelv)
    [ "$got" = "$expected" ] || fail "root's sons are '$got', expected '$expected'"
    echo "ok (xloss): root's sons $got"
    ;;
  prompt)
    start_program
    open_window 'e2e - Zelvane0.91'
    two_clicks
    for _ in $(seq 40); do [ "$(sons e2e.zelv)" = "$expected" ] && break; sleep 0.1; done
    got=$(sons e2e.zelv)
    [ "$got" = "$expected" ] || fail "4 s after the clicks the file's sons are '$got', expected '$expected'"
    kill -0 "$app" || fail "the program ended"
    kill -KILL "$app"
    [ "$(sons e2e.zelv)" = "$expected" ] || fail "SIGKILL lost the saved map"
    echo "ok (prompt): the file held '$got' with the window open"
    ;;
  recovery-term|recovery-kill)
    printf '[常规]\n音效=0\n' | iconv -f UTF-8 -t GB18030 >zelvane.ini
    start_program
    open_window 'Zelvane0.91'
    new_map recov
    copies
    if [ $CASE = recovery-kill ]; then
      # Prompt saving writes the copy within about two seconds of the change.
      for _ in $(seq 50); do copies; [ ${#copies[@]} -gt 0 ] && break; sleep 0.1; done
      [ ${#copies[@]} -gt 0 ] || fail "no recovery copy 5 s after New"
      kill -KILL "$app"
      wait "$app" 2>/dev/null || true
    else
      kill -TERM "$app"
      wait_end 10
      [ "$status" = 0 ] || fail "exit status $status"
    fi
    [ ! -e recov.zelv ] || fail "the new map was written without a name being confirmed"
    copies
    [ ${#copies[@]} = 1 ] || fail "not one recovery copy under $XDG_STATE_HOME/zelvane/recovery"
    "$map_tool" dump --json "${copies[0]}" | grep -q '"recov"' || fail "the copy does not hold the new map"
    # The next start offers it; Enter recovers it.
    start_program
    offer=$(find_window '恢复未保存的地图')
    [ -n "$offer" ] || fail "no recovery offer at the next start"
    sleep 0.5
    shot offer
    xdotool windowactivate --sync "$offer" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Return
    open_window 'recov.zelv - Zelvane0.91'
    copies
    [ ${#copies[@]} = 1 ] || fail "the copy went before the map was saved or declined"
    echo "ok ($CASE): copy written, offered, reopened"
    ;;
  sigterm-question)
    printf '[常规]\n音效=0\n' | iconv -f UTF-8 -t GB18030 >zelvane.ini
    start_program
    open_window 'Zelvane0.91'
    new_map asked
    xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
    [ -n "$(find_window '^警告$')" ] || fail "no save question"
    sleep 0.3
    shot question
    kill -TERM "$app"
    wait_end 10
    [ "$status" = 0 ] || fail "exit status $status"
    copies
    [ ${#copies[@]} = 1 ] || fail "the new map was not kept as a recovery copy"
    "$map_tool" dump --json "${copies[0]}" | grep -q '"asked"' || fail "the copy does not hold the new map"
    echo "ok ($CASE): the map asked about is a recovery copy"
    ;;
  replaced)
    start_program
    open_window 'e2e - Zelvane0.91'
    "$map_tool" generate "$work/other.zelv" --count 30 --seed 7 >/dev/null
    cp "$work/other.zelv" e2e.zelv.new && mv e2e.zelv.new e2e.zelv
    two_clicks
    box=$(find_window '^自动保存$')
    [ -n "$box" ] || fail "no word about the map kept beside"
    sleep 0.3
    shot kept-both
    cmp -s e2e.zelv "$work/other.zelv" || fail "the other program's map was overwritten"
    beside=$(ls e2e\ \(冲突\ *\).zelv 2>/dev/null | head -1)
    [ -n "$beside" ] || fail "no copy beside it: $(ls)"
    # On a loaded machine the second click may come after the first save: the
    # copy beside then takes it with the next prompt save.
    for _ in $(seq 50); do [ "$(sons "$beside")" = "$expected" ] && break; sleep 0.1; done
    [ "$(sons "$beside")" = "$expected" ] || fail "the copy beside does not hold the clicks"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return >/dev/null 2>&1 || true
    [ -n "$(find_window '^e2e \(冲突 .*\) - Zelvane0\.91$')" ] || fail "the caption does not name the copy"
    kill -TERM "$app"
    wait_end 10
    cmp -s e2e.zelv "$work/other.zelv" || fail "the end of the session overwrote the other version"
    echo "ok (replaced): '$beside' holds the window's map, e2e.zelv the other program's"
    ;;
  synced-after-save)
    start_program
    open_window 'e2e - Zelvane0.91'
    two_clicks
    for _ in $(seq 50); do [ "$(sons e2e.zelv)" = "$expected" ] && break; sleep 0.1; done
    [ "$(sons e2e.zelv)" = "$expected" ] || fail "prompt saving did not write the clicks"
    "$map_tool" generate "$work/other.zelv" --count 30 --seed 7 >/dev/null
    cp "$work/other.zelv" .e2e.zelv.sync && mv .e2e.zelv.sync e2e.zelv
    kill -TERM "$app"
    wait_end 10
    [ "$status" = 0 ] || fail "exit status $status"
    cmp -s e2e.zelv "$work/other.zelv" || fail "the sync client's version was overwritten"
    beside=$(ls e2e\ \(冲突\ *\).zelv 2>/dev/null | head -1)
    [ -n "$beside" ] || fail "the clicks are in no file: $(ls)"
    [ "$(sons "$beside")" = "$expected" ] || fail "the copy beside does not hold the clicks"
    start_program
    box=$(find_window '^自动保存$')
    [ -n "$box" ] || fail "the next start does not say where the map went"
    sleep 0.3
    shot told
    echo "ok ($CASE): '$beside' holds the clicks, e2e.zelv the sync client's map"
    ;;
  bad-start-map)
    # A first start: no settings anywhere.
    rm -f zelvane.ini
    export HOME=$work/home XDG_CONFIG_HOME=$work/config
    mkdir -p "$HOME"
    ./zelvane "$work/不在.zelv" >>"$work/log" 2>&1 &
    app=$!
    pids+=($app)
    box=$(find_window '^Zelvane$')
    [ -n "$box" ] || fail "no box about the map that is not there"
    sleep 0.5
    shot box
    xdotool windowactivate --sync "$box" key --clearmodifiers Return >/dev/null 2>&1 || true
    shopt -s nullglob
    sample=("$XDG_DATA_HOME"/zelvane/*.zelv)
    shopt -u nullglob
    [ ${#sample[@]} = 1 ] || fail "no sample map made on the first start: $(ls -R "$XDG_DATA_HOME")"
    title=$(basename "${sample[0]}" .zelv)
    open_window "^$title - Zelvane0.91$"
    kill -TERM "$app"
    wait_end 10
    iconv -f GB18030 -t UTF-8 "$XDG_CONFIG_HOME/zelvane/zelvane.ini" | grep -q "${sample[0]}" \
      || fail "the sample map is not remembered: $(iconv -f GB18030 -t UTF-8 "$XDG_CONFIG_HOME/zelvane/zelvane.ini")"
    echo "ok ($CASE): box shown, sample '$title' made, opened and remembered"
    ;;
  *) fail "unknown case $CASE" ;;
esac
