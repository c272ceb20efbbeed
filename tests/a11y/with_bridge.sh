#!/usr/bin/env bash
# Runs a command as a screen reader's session would see it: a private session
# bus on which the accessibility bus (at-spi2-core) starts when asked, a home
# and runtime folder of its own, Qt's AT-SPI bridge always on; with
# --display also a private X server with openbox, for a Qt test on xcb.
# Exits 77 (skipped) only when a package it needs is missing.
# Usage: with_bridge.sh [--display] COMMAND ARGS...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || true)
launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && launcher=$l && break
done
for tool in Xvfb openbox xdotool xprop dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -n "$launcher" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
{ [ -n "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null; } ||
  { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
export ZELVANE_PYTHON=$python

if [ -z "${ZELVANE_A11Y_HOME:-}" ]; then
  ZELVANE_A11Y_HOME=$(mktemp -d)
  export ZELVANE_A11Y_HOME HOME=$ZELVANE_A11Y_HOME/home XDG_RUNTIME_DIR=$ZELVANE_A11Y_HOME/runtime
  export XDG_CONFIG_HOME=$ZELVANE_A11Y_HOME/config XDG_DATA_HOME=$ZELVANE_A11Y_HOME/data
  export XDG_STATE_HOME=$ZELVANE_A11Y_HOME/state XDG_CACHE_HOME=$ZELVANE_A11Y_HOME/cache
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" \
    "$XDG_CACHE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  status=0
  timeout 80 dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$ZELVANE_A11Y_HOME"
  exit $status
fi

# The accessibility bus comes up as a desktop session starts it; Qt joins it
# once it is there.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null 2>&1 ||
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
  { echo "the accessibility bus did not start"; exit 1; }
if [ "${1:-}" = "--display" ]; then
  shift
  logs=$ZELVANE_A11Y_HOME/x
  mkdir -p "$logs"
  source "$here/../e2e/xserver.sh"
  trap x_server_stop EXIT
  x_server_start 1280x800 "$logs" || { echo "no X server with a window manager"; exit 1; }
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR 2>/dev/null || true
  status=0
  "$@" || status=$?
  exit $status
fi
exec "$@"
