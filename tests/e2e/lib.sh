# Shared set-up of the end-to-end scripts: a scratch folder cleaned up on exit,
# a copy of the program's folder with a sample map and settings, and a private
# X server with openbox, and a home, XDG folders and runtime folder of its own
# (private_home.sh). Source it after `set -euo pipefail`.

work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/private_home.sh"
private_home "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  x_server_stop 2>/dev/null || true
  wait 2>/dev/null || true
  # A program started through the desktop is no child of ours and may still
  # be writing its settings as it ends: try again rather than fail a passed test.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null || true; }
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- program log" >&2; cat "$work/log" >&2 2>/dev/null || true; exit 1; }

# copy_program PROGRAM_DIR MAP_TOOL: the program, res/ and the read-me in
# $work/prog (the working directory afterwards), with the sample map e2e.zelv
# opened by its settings file.
copy_program() {
  mkdir -p "$work/prog"
  cp "$1/zelvane" "$1/readme.mht" "$work/prog/"
  cp -r "$1/res" "$work/prog/"
  cd "$work/prog"
  "$2" sample --data ./data e2e.zelv >/dev/null
  printf '[常规]\n打开文件=e2e.zelv\n音效=0\n' | iconv -f UTF-8 -t GB18030 >zelvane.ini
}

# sons MAP: the root's son list, as "a b c" (with $map_tool, the map tool).
sons() {
  "$map_tool" dump --json "$1" | python3 -c '
import json, sys
m = json.load(sys.stdin)
node = next(n for n in m["nodes"] if n["index"] == m["root"])
print(" ".join(str(e["node"]) for e in node["sons"]["entries"]))'
}

# start_display WIDTHxHEIGHT: Xvfb on a free display, then openbox.
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
start_display() {
  mkdir -p "$work/x"
  x_server_start "$1" "$work/x" || fail "no X server with a window manager"
  pids+=("$WM_PID")
  # Qt programs started from here use this X server, whatever the calling
  # shell chose (offscreen, or Wayland through WAYLAND_DISPLAY).
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# find_window NAME: the id of a visible window of that name, waiting up to 10 s.
find_window() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
