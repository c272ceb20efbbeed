#!/usr/bin/env bash
# The program as a user gets it: installed into a prefix that cannot be
# written, started from another folder with a fresh home, on a desktop
# without a tray; then driven from the command line as a launcher would.
#   installed.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v $tool > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
source "$(dirname "$0")/lib.sh"
trap 'chmod -R u+w "$work" 2>/dev/null; cleanup' EXIT

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
# What a package's triggers do: the caches of file types and of their programs.
update-mime-database "$prefix/share/mime" > /dev/null 2>&1
command -v update-desktop-database > /dev/null && update-desktop-database "$prefix/share/applications"
chmod -R a-w "$prefix"
desktop=$prefix/share/applications/org.example.zelvane.desktop
home=$work/home elsewhere=$work/elsewhere
mkdir -p "$home" "$elsewhere"
start_display 1024x768
export HOME=$home
unset XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
# The desktop sees the prefix as it sees /usr/local: programs and menus.
export PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share:/usr/share
zelvane=$prefix/bin/zelvane
cd "$elsewhere"
# The installed program's processes, by the file they run.
instances() {
  for p in $(pgrep -x zelvane); do [ "$(readlink /proc/$p/exe)" = "$zelvane" ] && echo $p; done
  true
}

caption_of() { xdotool search --onlyvisible --name ' - Zelvane0\.91$' getwindowname 2> /dev/null | head -1; }
wait_caption() {
  for _ in $(seq 100); do [ "$(caption_of)" = "$1" ] && return 0; sleep 0.1; done
  fail "caption is '$(caption_of)', not '$1'"
}
wm_state() { xprop -id "$1" WM_STATE 2> /dev/null | sed -n 's/.*window state: *//p'; }
wait_state() {
  for _ in $(seq 100); do [ "$(wm_state "$1")" = "$2" ] && return 0; sleep 0.1; done
  fail "window state is '$(wm_state "$1")', not '$2'"
}
no_error_box() {
  [ -z "$(xdotool search --onlyvisible --name '^(Zelvane|警告)$' 2> /dev/null)" ] \
    || fail "a message box is open: $(xdotool search --onlyvisible --name '^(Zelvane|警告)$' getwindowname)"
}

# First start from the menu: the desktop entry's command line, found on
# PATH; the sample map from the data folder, no error about pictures.
if command -v gio > /dev/null; then
  gio launch "$desktop" > "$work/log" 2>&1
else
  exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1)
  ${exec_line//%f/} > "$work/log" 2>&1 &
fi
wait_caption "示例地图 - Zelvane0.91"
pids+=($(instances))
win=$(xdotool search --onlyvisible --name ' - Zelvane0\.91$' | head -1)
sleep 0.5
no_error_box
[ -s "$home/.local/share/zelvane/示例地图.zelv" ] || fail "no sample map in the data folder"
[ -s "$home/.config/zelvane/zelvane.ini" ] || fail "no settings file in the home folder"
if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi

# Commands to the running instance.
"$zelvane" --toggle || fail "--toggle failed"
wait_state "$win" Iconic  # no tray here: minimised to the task bar, not hidden
"$zelvane" --show || fail "--show failed"
wait_state "$win" Normal
xdotool windowminimize "$win"
wait_state "$win" Iconic
sleep 0.5
[ "$(wm_state "$win")" = Iconic ] || fail "minimised window left the task bar without a tray"
"$zelvane" --show
wait_state "$win" Normal

# A second start with a map: the running instance opens it.
zelvane-map generate "$elsewhere/other.zelv" --count 30 > /dev/null
"$zelvane" other.zelv || fail "second start with a map failed"
wait_caption "other - Zelvane0.91"
[ "$(instances | wc -l)" = 1 ] || fail "a second instance keeps running"
# A map opened from the file manager: its type, and the program that opens it.
if command -v gio > /dev/null; then
  type=$(gio info -a standard::content-type other.zelv | sed -n 's/.*content-type: //p')
  [ "$type" = application/x-zelvane-map ] || fail "a map's file type reads as '$type'"
  handler=$(gio mime application/x-zelvane-map)
  [[ "${handler%%$'\n'*}" == *": org.example.zelvane.desktop" ]] \
    || fail "maps are not opened by the program: $handler"
  zelvane-map generate "$elsewhere/third.zelv" --count 5 > /dev/null
  gio open third.zelv || fail "the file manager's open failed"
  wait_caption "third - Zelvane0.91"
  [ "$(instances | wc -l)" = 1 ] || fail "a second instance keeps running"
  "$zelvane" other.zelv
  wait_caption "other - Zelvane0.91"
fi

# --quit saves and ends; the map is remembered by its full path.
"$zelvane" --quit || fail "--quit failed"
for _ in $(seq 100); do [ -z "$(instances)" ] && break; sleep 0.1; done
[ -n "$(instances)" ] && fail "--quit did not end the program"
iconv -f GB18030 -t UTF-8 "$home/.config/zelvane/zelvane.ini" | grep -qx "打开文件=$elsewhere/other.zelv" \
  || fail "settings do not name the map by its full path: $(iconv -f GB18030 -t UTF-8 "$home/.config/zelvane/zelvane.ini")"
"$zelvane" --quit 2> /dev/null && fail "--quit without a running instance succeeded"

# Started again from yet another folder, the same map opens.
cd /
"$zelvane" > "$work/log" 2>&1 &
pids+=($!)
wait_caption "other - Zelvane0.91"
sleep 0.5
no_error_box
"$zelvane" --quit
echo "PASS"
