# Starts a private X server with openbox on it: x_server_start WIDTHxHEIGHT LOGDIR
# Sets DISPLAY, X_SERVER_PID and WM_PID, or returns 1.
#
# Servers started side by side can end up on one display number when one of
# them takes over a lock file that a killed server left behind; the loser then
# serves nobody. So each attempt checks that a client reaches the server and
# that the window manager comes up on it, and tries a fresh server otherwise.
# Stop the server with SIGTERM (x_server_stop) so it removes its lock file.
x_server_start() {
  local size=$1 logs=$2 attempt display
  for attempt in 1 2 3; do
    rm -f "$logs/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$logs/display" \
      > "$logs/xvfb.log" 2>&1 &
    X_SERVER_PID=$!
    for _ in $(seq 100); do [ -s "$logs/display" ] && break; sleep 0.1; done
    display=$(head -1 "$logs/display" 2> /dev/null || true)
    if [ -n "$display" ]; then
      export DISPLAY=":$display"
      openbox --sm-disable > "$logs/openbox.log" 2>&1 &
      WM_PID=$!
      for _ in $(seq 100); do
        kill -0 "$WM_PID" 2> /dev/null || break
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && return 0
        sleep 0.1
      done
      kill "$WM_PID" 2> /dev/null || true
    fi
    echo "X server attempt $attempt failed on :${display:-?}: $(cat "$logs/openbox.log" 2> /dev/null)" >&2
    x_server_stop
  done
  return 1
}

x_server_stop() {
  kill "${WM_PID:-}" 2> /dev/null || true
  [ -n "${X_SERVER_PID:-}" ] || return 0
  kill "$X_SERVER_PID" 2> /dev/null || true
  for _ in $(seq 50); do kill -0 "$X_SERVER_PID" 2> /dev/null || return 0; sleep 0.1; done
  kill -9 "$X_SERVER_PID" 2> /dev/null || true
}
