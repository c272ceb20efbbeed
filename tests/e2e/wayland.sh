#!/usr/bin/env bash
# The program on a Wayland desktop: weston (headless, with XWayland) in a
# private runtime folder, a fresh home, the program started from another
# folder as a launcher does.
#   wayland.sh CASE PROGRAM_DIR QT_PLUGIN_DIR
# CASE session: no platform chosen: the window maps on XWayland, nothing is
# said about the platform, --toggle and the hot key take it off weston's
# screen and bring it back, --quit ends it with status 0 and the settings are
# written under the home.
# CASE chosen: QT_QPA_PLATFORM=wayland (or -platform wayland) chosen by the
# user is kept: without Qt's Wayland platform the program ends at once with
# status 1 and says which platform is missing; with it, the window is on
# weston's screen and not on XWayland, and --toggle hides and shows it.
# CASE no-xwayland: no platform chosen and no X display: as chosen, the
# program on Wayland itself when Qt's Wayland platform is there.
# What is on the screen is read from weston's own scene graph (weston-debug).
# With SCREENSHOTS=DIR, pictures of weston's screen and of the window go there.
set -euo pipefail
case=$1 prog_dir=$2 qt_plugins=$3
for tool in weston weston-debug Xwayland xdotool xwininfo xprop; do
  command -v $tool > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

work=$(mktemp -d /tmp/zelvane-wayland.XXXXXX)
weston_pid="" app_pid=""
cleanup() {
  exec 2> /dev/null  # no job-control notes about the processes ended here
  [ -n "$app_pid" ] && kill -9 "$app_pid"
  if [ -n "$weston_pid" ]; then
    # Its helpers and XWayland, which it normally takes down with it.
    local children; children=$(pgrep -P "$weston_pid" || true)
    kill "$weston_pid"
    for _ in $(seq 50); do kill -0 "$weston_pid" || break; sleep 0.1; done
    kill -9 "$weston_pid" $children
  fi
  wait
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null || true; }
}
trap cleanup EXIT
fail() {
  echo "FAIL ($case): $*"
  for log in weston.log out.log err.log; do
    [ -s "$work/$log" ] && { echo "--- $log"; tail -40 "$work/$log"; }
  done
  exit 1
}
# wait_for WHAT SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local what=$1 seconds=$2; shift 2
  for _ in $(seq $((seconds * 10))); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
  fail "timed out after ${seconds} s waiting for $what"
}

# The program as a user has it: no settings beside it, a fresh home.
mkdir -p "$work/prog" "$work/home" "$work/elsewhere" "$work/runtime"
chmod 700 "$work/runtime"
cp "$prog_dir/zelvane" "$prog_dir/readme.mht" "$work/prog/"
cp -r "$prog_dir/res" "$work/prog/"
zelvane=$work/prog/zelvane
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE

# weston with XWayland. It reports the X display it listens on; XWayland
# itself starts with the first X client.
socket=wayland-zelvane
options=(--backend=headless-backend.so --xwayland --socket=$socket --width=1024 --height=768
  --debug)  # the scene graph, and the screenshooter, a privileged client
# Pictures need a renderer.
[ -n "${SCREENSHOTS:-}" ] && options+=(--use-pixman)
# The folder of X sockets, which X servers make on a fresh machine; weston
# does not, and would have no X display.
mkdir -p -m 1777 /tmp/.X11-unix
weston "${options[@]}" > "$work/weston.log" 2>&1 &
weston_pid=$!
wayland_up() { [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! kill -0 $weston_pid; }
wait_for "weston's Wayland socket" 20 wayland_up
kill -0 $weston_pid 2> /dev/null || fail "weston ended"
x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1; }
wait_for "weston's X display" 20 grep -q 'xserver listening on display :' "$work/weston.log"
export WAYLAND_DISPLAY=$socket DISPLAY=$(x_display)
# The first client starts XWayland; weston's X window manager is up when the
# root window names it (and no other X server has that display).
x_ready() {
  local check
  check=$(timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')
  [ -n "$check" ] && timeout 10 xprop -id "$check" _NET_WM_NAME | grep -q '"Weston WM"'
}
wait_for "XWayland on $DISPLAY with weston's window manager" 30 x_ready

main_window() { xdotool search --onlyvisible --name ' - Zelvane0\.91$' 2> /dev/null | head -1; }
is_viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
is_unmapped() { xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }
running() { kill -0 "$app_pid" 2> /dev/null; }
# on_screen: weston shows a view of the main window (XWayland's or the
# program's own Wayland surface).
on_screen() {
  timeout 10 weston-debug scene-graph 2> /dev/null | grep -q "top-level window '.* - Zelvane0\.91'"
}
off_screen() { ! on_screen; }
# ends_with STATUS: the program ends, within 20 s, with that exit status.
ends_with() {
  for _ in $(seq 200); do running || break; sleep 0.1; done
  running && fail "the program did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = "$1" ] || fail "exit status $status, not $1"
}
screenshot() {
  [ -n "${SCREENSHOTS:-}" ] || return 0
  mkdir -p "$SCREENSHOTS"
  (cd "$work" && rm -f wayland-screenshot-*.png && timeout 10 weston-screenshooter \
    && mv wayland-screenshot-*.png "$SCREENSHOTS/weston-$1.png") || echo "no picture of weston's screen"
}

cd "$work/elsewhere"
case $case in
  session)
    "$zelvane" > "$work/out.log" 2> "$work/err.log" &
    app_pid=$!
    wait_for "the main window on XWayland" 30 main_window
    win=$(main_window)
    [ "$(xdotool getwindowname "$win")" = "示例地图 - Zelvane0.91" ] \
      || fail "caption: $(xdotool getwindowname "$win")"
    wait_for "the window to be shown" 10 is_viewable "$win"
    wait_for "the window on weston's screen" 10 on_screen
    screenshot shown
    [ -n "${SCREENSHOTS:-}" ] && import -window "$win" "$SCREENSHOTS/window.png"
    # weston's window manager leaves minimise requests unanswered: the toggle
    # has to take the window off the screen all the same.
    "$zelvane" --toggle || fail "--toggle failed"
    wait_for "--toggle to hide the window" 10 is_unmapped "$win"
    wait_for "--toggle to take the window off weston's screen" 10 off_screen
    [ -n "${SCREENSHOTS:-}" ] && sleep 1  # after weston's fade-out
    screenshot hidden
    "$zelvane" --toggle || fail "--toggle failed"
    wait_for "--toggle to show the window" 10 is_viewable "$win"
    wait_for "--toggle to bring the window back on weston's screen" 10 on_screen
    # The hot key (Alt+W) through the X11 grab: the window that comes back
    # was unmapped, so the key cannot have reached it through the focus.
    # xdotool's keys enter the X server directly; keys from the keyboard reach
    # XWayland only while weston gives one of its windows the focus.
    xdotool key --clearmodifiers alt+w
    wait_for "the hot key to hide the window" 10 is_unmapped "$win"
    xdotool key --clearmodifiers alt+w
    wait_for "the hot key to show the window" 10 is_viewable "$win"
    wait_for "the hot key to bring the window back on weston's screen" 10 on_screen
    "$zelvane" --quit || fail "--quit failed"
    ends_with 0
    ini=$HOME/.config/zelvane/zelvane.ini
    [ -s "$ini" ] || fail "no settings file under the home"
    iconv -f GB18030 -t UTF-8 "$ini" | grep -qx "打开文件=$HOME/.local/share/zelvane/示例地图.zelv" \
      || fail "settings: $(iconv -f GB18030 -t UTF-8 "$ini")"
    [ -z "$(ls "$work/elsewhere" "$work/prog" | grep -i ini)" ] || fail "settings written elsewhere"
    # Said on the terminal: the note that the desktop gave no hot key (there
    # is no portal here), and nothing else.
    grep -v 'no global hot key from the desktop portal' "$work/err.log" > "$work/other.log" || true
    [ ! -s "$work/other.log" ] || fail "said on the terminal: $(cat "$work/other.log")"
    [ ! -s "$work/out.log" ] || fail "said on the terminal: $(cat "$work/out.log")"
    ;;
  chosen | no-xwayland)
    have_plugin=0
    ls "$qt_plugins"/platforms/libqwayland* > /dev/null 2>&1 && have_plugin=1
    hows="environment argument" missing='"wayland"' hint='QT_QPA_PLATFORM or -platform'
    [ $case = no-xwayland ] && hows=no-display missing='"xcb"' hint='needs XWayland, or else'
    for how in $hows; do
      case $how in
        environment) QT_QPA_PLATFORM=wayland "$zelvane" > "$work/out.log" 2> "$work/err.log" & ;;
        argument) "$zelvane" -platform wayland > "$work/out.log" 2> "$work/err.log" & ;;
        no-display) env -u DISPLAY "$zelvane" > "$work/out.log" 2> "$work/err.log" & ;;
      esac
      app_pid=$!
      if [ $have_plugin = 0 ]; then
        ends_with 1
        grep -q "$missing" "$work/err.log" || fail "no word of the platform: $(cat "$work/err.log")"
        grep -q "^zelvane: .*$hint" "$work/err.log" || fail "no hint: $(cat "$work/err.log")"
      else
        # On Wayland itself, not on XWayland. A minimised Wayland window
        # comes back only through the desktop: the toggle hides it instead.
        wait_for "the window on weston's screen" 30 on_screen
        wait_for "the program to serve other starts" 10 test -S "$XDG_RUNTIME_DIR/zelvane.socket"
        [ -z "$(main_window)" ] || fail "the window is on XWayland"
        screenshot wayland-$how
        "$zelvane" --toggle || fail "--toggle failed"
        wait_for "--toggle to take the window off weston's screen" 10 off_screen
        "$zelvane" --toggle || fail "--toggle failed"
        wait_for "--toggle to bring the window back on weston's screen" 10 on_screen
        "$zelvane" --quit || fail "--quit failed"
        ends_with 0
        # No portal here, and no X11 grab on Wayland: the note says so.
        grep -q 'there is no X11 hot key on a Wayland display; bind the command "zelvane --toggle"' \
          "$work/err.log" || fail "note: $(cat "$work/err.log")"
      fi
    done
    ;;
esac
echo PASS
