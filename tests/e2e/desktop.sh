#!/usr/bin/env bash
# Desktop behaviour of the real program on its own X server (Xvfb) with
# openbox as window manager and trayer as tray host, driven by xdotool.
#   desktop.sh CASE   (CASE: hotkey hotkey-dialog numlock tray tray-gone tray-gone-early minimise-tray
#                      minimise-taskbar second-instance killed-instance hotkey-taken)
# Needs ZELVANE (the program), MAP_TOOL (zelvane-map) and X_HELPER (x_helper).
set -euo pipefail
CASE=$1
for tool in Xvfb openbox trayer xdotool xwininfo xprop; do
  command -v $tool > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

WORK=$(mktemp -d /tmp/zelvane-desktop.XXXXXX)
source "$(dirname "$0")/private_home.sh"
private_home "$WORK"
PIDS=()
cleanup() {
  exec 2> /dev/null  # no job-control notes about the processes killed here
  for pid in "${PIDS[@]}"; do kill -9 "$pid" 2> /dev/null || true; done
  x_server_stop
  wait 2> /dev/null || true
  rm -rf "$WORK" 2>/dev/null || { sleep 1; rm -rf "$WORK" 2>/dev/null || true; }
}
trap cleanup EXIT

fail() {
  echo "FAIL ($CASE): $*"
  if [ -n "${WIN:-}" ]; then
    xwininfo -id "$WIN" | grep -E 'Map State|Absolute' || true
    xprop -id "$WIN" WM_STATE _NET_WM_STATE WM_HINTS || true
    echo "active window: $(xdotool getactivewindow 2> /dev/null)"
  fi
  for log in "$WORK"/app-*.log; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

# Waits up to 10 s for a command to succeed.
wait_for() {
  local what=$1; shift
  for _ in $(seq 100); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
  fail "timed out waiting for: $what"
}

source "$(dirname "$0")/xserver.sh"
start_x() {
  x_server_start 1280x1024 "$WORK" || fail "no X server with a window manager"
  PIDS+=("$WM_PID")
  start_tray
}
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
    > "$WORK/trayer.log" 2>&1 &
  TRAYER=$!
  PIDS+=($TRAYER)
  wait_for "tray host window" xdotool search --class trayer
}

# A copy of the program's folder with a map and settings. $1 minimise to tray (0/1).
prepare_app() {
  mkdir -p "$WORK/app" "$WORK/run"
  chmod 700 "$WORK/run"
  local dir; dir=$(dirname "$ZELVANE")
  cp -r "$ZELVANE" "$dir/res" "$WORK/app/"
  "$MAP_TOOL" generate "$WORK/app/map.zelv" > /dev/null
  printf '[常规]\r\n热键=32855\r\n最小化到托盘=%s\r\n打开文件=map.zelv\r\n音效=0\r\n[界面]\r\n托盘图标=1\r\n' \
    "$1" | iconv -f UTF-8 -t GB18030 > "$WORK/app/zelvane.ini"
}

# Starts the program; sets APP (its pid). Output goes to $WORK/app-N.log.
# Arguments are variables for its environment.
APP_RUNS=0
start_app() {
  APP_RUNS=$((APP_RUNS + 1))
  (cd "$WORK/app" && exec env XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=xcb "$@" ./zelvane) \
    > "$WORK/app-$APP_RUNS.log" 2>&1 &
  APP=$!
  PIDS+=($APP)
}

# The main window of process $1 (its caption ends in "Zelvane0.91").
main_window() { xdotool search --all --pid "$1" --name ' - Zelvane0\.91$' 2> /dev/null | head -1; }
wait_main_window() {
  wait_for "main window of $1" sh -c "xdotool search --all --onlyvisible --pid $1 --name ' - Zelvane0\.91\$'"
  WIN=$(main_window "$1")
}

is_viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
is_unmapped() { xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }
wm_state() { xprop -id "$1" WM_STATE 2> /dev/null | sed -n 's/.*window state: *//p'; }
is_iconic() { [ "$(wm_state "$1")" = Iconic ]; }
# Withdrawn: unmapped and no longer managed (no WM_STATE, or Withdrawn).
is_withdrawn() { is_unmapped "$1" && ! is_iconic "$1" && [ "$(wm_state "$1")" != Normal ]; }
is_active() { [ "$(xdotool getactivewindow 2> /dev/null)" = "$1" ]; }
in_front() { is_viewable "$1" && [ "$(wm_state "$1")" = Normal ] && is_active "$1"; }
hot_key() { xdotool key --clearmodifiers alt+w; }

expect() {
  local what=$1; shift
  for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}

# The tray icon: the program's window embedded in trayer's panel.
tray_icon() {
  local panel
  for panel in $(xdotool search --class trayer); do
    # A panel window can go while it is looked at.
    xwininfo -tree -id "$panel" 2> /dev/null | awk '/"Zelvane": \("zelvane"/ {print $1; exit}' || true
  done | head -1
}
has_tray_icon() { [ -n "$(tray_icon)" ]; }
click_tray() {
  local icon; icon=$(tray_icon)
  [ -n "$icon" ] || fail "no tray icon"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
}

# Toggles twice with `$1` and checks: gone from the screen, then back in front.
toggle_round() {
  local how=$1 hidden_check=$2
  $how
  expect "$how did not take the window off the screen" $hidden_check "$WIN"
  $how
  expect "$how did not bring the window back in front" in_front "$WIN"
}

start_x
case $CASE in
  hotkey)
    prepare_app 1; start_app; wait_main_window "$APP"
    toggle_round hot_key is_withdrawn
    # Covered by another window still counts as shown: the key minimises it.
    "$X_HELPER" cover > "$WORK/cover.log" & PIDS+=($!)
    wait_for "cover window" grep -q covered "$WORK/cover.log"
    expect "cover window not active" sh -c "! xdotool getactivewindow | grep -qx $WIN"
    toggle_round hot_key is_withdrawn
    ;;
  hotkey-dialog)
    # An open dialog goes away and comes back with the main window.
    prepare_app 1; start_app; wait_main_window "$APP"
    xdotool windowactivate --sync "$WIN" > /dev/null 2>&1 || true
    left=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {print $NF}')
    top=$(xwininfo -id "$WIN" | awk '/Absolute upper-left Y/ {print $NF}')
    # "帮助", then its last item "关于"
    xdotool mousemove $((left + 110)) $((top + 18)) sleep 0.3 click 1 sleep 0.5 key Up key Return
    wait_for "about box" xdotool search --all --onlyvisible --pid "$APP" --name '^关于$'
    ABOUT=$(xdotool search --all --onlyvisible --pid "$APP" --name '^关于$' | head -1)
    hot_key
    expect "hot key did not take the window off the screen" is_withdrawn "$WIN"
    expect "the about box stayed on screen" sh -c "! xwininfo -id $ABOUT | grep -q IsViewable"
    hot_key
    expect "hot key did not bring the window back" is_viewable "$WIN"
    expect "the about box did not come back" is_viewable "$ABOUT"
    ;;
  numlock)
    prepare_app 1; start_app; wait_main_window "$APP"
    xdotool key Num_Lock
    expect "NumLock did not turn on" sh -c "'$X_HELPER' locks | grep -q numlock=1"
    toggle_round hot_key is_withdrawn
    xdotool key Caps_Lock
    expect "CapsLock did not turn on" sh -c "'$X_HELPER' locks | grep -q 'numlock=1 capslock=1'"
    toggle_round hot_key is_withdrawn
    ;;
  tray)
    prepare_app 1; start_app; wait_main_window "$APP"
    wait_for "tray icon in the tray host" has_tray_icon
    toggle_round click_tray is_withdrawn
    ;;
  minimise-tray)
    prepare_app 1; start_app; wait_main_window "$APP"
    xdotool windowminimize "$WIN"
    expect "minimised window still on screen" is_withdrawn "$WIN"
    expect "a visible window is left" sh -c \
      "! xdotool search --all --onlyvisible --pid $APP --name ' - Zelvane0\.91\$'"
    hot_key
    expect "hot key did not restore" in_front "$WIN"
    ;;
  minimise-taskbar)
    prepare_app 0; start_app; wait_main_window "$APP"
    xdotool windowminimize "$WIN"
    expect "window not iconic" is_iconic "$WIN"
    sleep 0.5
    is_iconic "$WIN" || fail "window left the task bar with minimise to tray off"
    hot_key
    expect "hot key did not restore the minimised window" in_front "$WIN"
    toggle_round hot_key is_iconic
    toggle_round click_tray is_iconic
    ;;
  second-instance)
    # A second start brings the running window to the front, hidden or
    # covered, shows nothing of its own and ends the desktop's start-up
    # notice it was given.
    prepare_app 1; start_app; FIRST=$APP; wait_main_window "$FIRST"
    FIRST_WIN=$WIN
    before=$(xwininfo -id "$FIRST_WIN" | grep -E 'Absolute|Width|Height')
    first_log=$(cat "$WORK/app-1.log")
    "$X_HELPER" startup > "$WORK/startup.log" & PIDS+=($!)
    wait_for "start-up notification listener" grep -q listening "$WORK/startup.log"
    round=0
    for hide in hot_key cover; do
      round=$((round + 1))
      if [ $hide = cover ]; then
        "$X_HELPER" cover > "$WORK/cover.log" & PIDS+=($!)
        wait_for "cover window" grep -q covered "$WORK/cover.log"
        expect "cover window not active" sh -c "! xdotool getactivewindow | grep -qx $FIRST_WIN"
      else
        hot_key
        expect "hot key did not take the window off the screen" is_withdrawn "$FIRST_WIN"
      fi
      start_app DESKTOP_STARTUP_ID="zelvane-e2e \"$round\"_TIME0"; SECOND=$APP
      for _ in $(seq 100); do kill -0 "$SECOND" 2> /dev/null || break; sleep 0.1; done
      kill -0 "$SECOND" 2> /dev/null && fail "second instance still runs"
      wait "$SECOND" || fail "second instance ended with an error"
      expect "the running window did not come to the front" in_front "$FIRST_WIN"
      [ -z "$(xdotool search --all --pid "$SECOND" --name '.' 2> /dev/null)" ] \
        || fail "the second instance showed a window"
      wait_for "the start-up notice ended" \
        grep -qxF "remove: ID=\"zelvane-e2e \\\"$round\\\"_TIME0\"" "$WORK/startup.log"
    done
    [ "$(xwininfo -root -tree | grep -c '"Zelvane": ("zelvane"')" = 1 ] \
      || fail "a second tray icon"
    kill -0 "$FIRST" || fail "first instance ended"
    [ "$(xwininfo -id "$FIRST_WIN" | grep -E 'Absolute|Width|Height')" = "$before" ] \
      || fail "first window changed its place or size"
    [ "$(cat "$WORK/app-1.log")" = "$first_log" ] || fail "first instance printed something"
    toggle_round hot_key is_withdrawn
    ;;
  tray-gone)
    # The tray that holds the hidden window goes away: the window comes back
    # to the task bar; a tray that comes again gets the icon.
    prepare_app 1; start_app; wait_main_window "$APP"
    wait_for "tray icon in the tray host" has_tray_icon
    click_tray
    expect "the tray icon did not take the window off the screen" is_withdrawn "$WIN"
    kill "$TRAYER"; wait "$TRAYER" 2> /dev/null || true
    expect "the window did not come back to the task bar" is_iconic "$WIN"
    hot_key
    expect "hot key did not restore the window" in_front "$WIN"
    start_tray
    wait_for "tray icon in the new tray host" has_tray_icon
    toggle_round click_tray is_withdrawn
    ;;
  tray-gone-early)
    # The window goes to the tray as soon as it is there, and the tray goes
    # at once: a tray that goes before the program's second look at it is
    # still a tray that went away.
    prepare_app 1; start_app; wait_main_window "$APP"
    xdotool windowminimize "$WIN"
    expect "minimised window still on screen" is_withdrawn "$WIN"
    kill "$TRAYER"; wait "$TRAYER" 2> /dev/null || true
    expect "the window did not come back to the task bar" is_iconic "$WIN"
    ;;
  killed-instance)
    prepare_app 1; start_app; FIRST=$APP; wait_main_window "$FIRST"
    kill -9 "$FIRST"; wait "$FIRST" 2> /dev/null || true
    [ -e "$WORK/run/zelvane.lock" ] || fail "no lock file left behind to take over"
    start_app; wait_main_window "$APP"
    [ -z "$(xdotool search --all --pid "$APP" --name '^警告$' 2> /dev/null)" ] \
      || fail "warning box after a killed instance"
    toggle_round hot_key is_withdrawn
    ;;
  hotkey-taken)
    prepare_app 1
    "$X_HELPER" grab > "$WORK/grab.log" & PIDS+=($!)
    wait_for "helper's grab" grep -q grabbed "$WORK/grab.log"
    start_app; wait_main_window "$APP"
    hot_key
    wait_for "the helper got the key" grep -q pressed "$WORK/grab.log"
    sleep 0.5
    in_front "$WIN" || fail "the program reacted to a key it does not hold"
    kill -0 "$APP" || fail "the program ended"
    wait_for "tray icon in the tray host" has_tray_icon
    toggle_round click_tray is_withdrawn
    ;;
  *) fail "unknown case" ;;
esac
echo "PASS ($CASE)"
