#!/usr/bin/env bash
# The hot key on a Wayland session: the real program under Xvfb, told a
# Wayland display exists, with a stand-in desktop portal on a private session
# bus (run through tests/portal/with_portal.sh inside dbus-run-session).
#   portal_hotkey.sh CASE ZELVANE MAP_TOOL X_HELPER
# CASE normal: the portal's shortcut, bound with the settings' key as
# preferred trigger, toggles the window, and the key is not grabbed on X11.
# refuse and none: the X11 grab instead, and a note on the terminal. taken: no
# portal and the X11 key held elsewhere: the note says how to bind
# `zelvane --toggle`.
set -euo pipefail
case=$1 zelvane=$2 map_tool=$3 x_helper=$4
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v $tool > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
source "$(dirname "$0")/lib.sh"
copy_program "$(dirname "$zelvane")" "$map_tool"
# The portal is offered the key of the settings (Ctrl+Shift+A); the X11
# grab, where it comes to that, takes Alt+W.
key=32855
[ "$case" = normal ] && key=24641
printf '[常规]\n打开文件=e2e.zelv\n音效=0\n热键=%s\n' $key | iconv -f UTF-8 -t GB18030 > zelvane.ini
start_display 1024x768
# A Wayland session as the program sees one; it must choose X11 itself.
export WAYLAND_DISPLAY=wayland-nowhere
unset QT_QPA_PLATFORM

wm_state() { xprop -id "$1" WM_STATE 2> /dev/null | sed -n 's/.*window state: *//p'; }
wait_state() {
  for _ in $(seq 100); do [ "$(wm_state "$1")" = "$2" ] && return 0; sleep 0.1; done
  fail "window state is '$(wm_state "$1")', not '$2'"
}
wait_log() {  # wait_log FILE PATTERN
  for _ in $(seq 100); do grep -q "$2" "$1" 2> /dev/null && return 0; sleep 0.1; done
  fail "no '$2' in $1: $(cat "$1" 2> /dev/null)"
}
activate() { $PORTAL_STANDIN activate "$@"; }

if [ "$case" = taken ]; then
  "$x_helper" grab > "$work/grab" & pids+=($!)
  wait_log "$work/grab" grabbed
fi
./zelvane > "$work/log" 2>&1 &
pids+=($!)
win=$(find_window ' - Zelvane0\.91$')
[ -n "$win" ] || fail "no main window"
wait_state "$win" Normal

case $case in
  normal)
    wait_log "$PORTAL_LOG" '"call": "BindShortcuts"'
    grep -q '"preferred_trigger": "SHIFT+CTRL+a"' "$PORTAL_LOG" || fail "bound as: $(cat "$PORTAL_LOG")"
    grep -q '"description": "显示或隐藏 Zelvane 窗口"' "$PORTAL_LOG" || fail "no description"
    sleep 0.3  # the bind's answer
    activate toggle
    wait_state "$win" Iconic  # no tray: minimised to the task bar
    activate toggle
    wait_state "$win" Normal
    # Another shortcut's or session's activation is not ours.
    activate other
    activate toggle /org/freedesktop/portal/desktop/session/x/y
    sleep 0.5
    [ "$(wm_state "$win")" = Normal ] || fail "a foreign activation toggled the window"
    # The key itself is not grabbed on X11 as well: pressing it does nothing.
    xdotool key --clearmodifiers ctrl+shift+a
    sleep 0.5
    [ "$(wm_state "$win")" = Normal ] || fail "the program holds the X11 key as well"
    grep -q 'hot key' "$work/log" && fail "a note about the hot key although the portal gave one"
    ;;
  refuse | none)
    wait_log "$work/log" 'zelvane --toggle'
    grep -q 'only while an X11 window has the focus' "$work/log" || fail "note: $(cat "$work/log")"
    xdotool key --clearmodifiers alt+w
    wait_state "$win" Iconic
    xdotool key --clearmodifiers alt+w
    wait_state "$win" Normal
    if [ "$case" = refuse ]; then
      activate toggle || true  # a refused shortcut does nothing
      sleep 0.5
      [ "$(wm_state "$win")" = Normal ] || fail "a refused shortcut toggled the window"
    fi
    ;;
  taken)
    wait_log "$work/log" 'zelvane --toggle'
    grep -q 'held by another program' "$work/log" || fail "note: $(cat "$work/log")"
    ;;
esac
# Whatever the hot key does, the command a desktop binds works.
./zelvane --toggle
wait_state "$win" Iconic
./zelvane --quit
echo PASS
