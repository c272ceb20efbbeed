#!/usr/bin/env bash
# The real program and a map file that changes under it: replaced by another
# program while the window is open, made read-only, or in a read-only folder.
# The program runs as an ordinary user (CI runs as root). Afterwards the files
# on disk are compared byte for byte with what they must hold.
# Usage: file_safety.sh PROGRAM_DIR ZELVANE_MAP CASE
#   CASE: replaced-keep-both | replaced-overwrite | readonly-file | readonly-folder
set -euo pipefail
program_dir=$(cd "$1" && pwd)
map_tool=$(realpath "$2")
case_name=$3
source "$(dirname "$0")/lib.sh"
copy_program "$program_dir" "$map_tool"
chmod 755 "$work"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work/prog"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
export XDG_DATA_HOME=$work/prog/data-home XDG_STATE_HOME=$work/prog/state-home HOME=$work/prog
export XDG_CONFIG_HOME=$work/prog/config-home XDG_CACHE_HOME=$work/prog/cache-home

start_display 1280x800
chmod 755 "$work/runtime"

start_program() {
  "${as_user[@]}" env XDG_RUNTIME_DIR="$work/runtime-user" ./zelvane >"$work/log" 2>&1 &
  app=$!
  pids+=($app)
  win=$(find_window 'e2e - Zelvane0.91')
  [ -n "$win" ] || fail "no window"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
}
close_window() {
  xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
}
# answer TITLE KEY: waits for a box of that title, screenshots it, presses KEY in it.
answer() {
  local box
  box=$(find_window "^$1\$")
  [ -n "$box" ] || fail "no box titled $1"
  sleep 0.3
  [ -n "${SCREENSHOTS:-}" ] && import -window root "$SCREENSHOTS/$case_name-$2.png" 2>/dev/null || true
  xdotool windowactivate --sync "$box" key --clearmodifiers "$2" >/dev/null 2>&1 || true
}
wait_for_exit() {
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || return 0; sleep 0.1; done
  [ -n "${SCREENSHOTS:-}" ] && import -window root "$SCREENSHOTS/$case_name-stuck.png" 2>/dev/null
  fail "the program did not end"
}
same() { cmp -s "$1" "$2" || fail "$3"; }

mkdir -p "$work/runtime-user"
chmod 700 "$work/runtime-user"
[ ${#as_user[@]} -gt 0 ] && chown nobody:nogroup "$work/runtime-user"
original=$work/original.zelv
cp e2e.zelv "$original"
"$map_tool" generate "$work/other.zelv" --count 30 --seed 7 >/dev/null

case $case_name in
  replaced-keep-both | replaced-overwrite)
    start_program
    # Another program replaces the map while the window is open.
    cp "$work/other.zelv" e2e.zelv.new && mv e2e.zelv.new e2e.zelv
    [ ${#as_user[@]} -gt 0 ] && chown nobody:nogroup e2e.zelv  # the user's own file again
    close_window
    if [ "$case_name" = replaced-keep-both ]; then
      answer '地图文件已被修改' alt+b
      sleep 0.5
      answer '地图文件已被修改' Return   # where the two versions are now
      wait_for_exit
      same e2e.zelv "$work/other.zelv" "the other program's map was overwritten"
      beside=$(ls e2e\ \(冲突\ *\).zelv 2>/dev/null | head -1)
      [ -n "$beside" ] || fail "no copy beside it: $(ls)"
      same "$beside" "$original" "the copy beside it is not the map of the window"
    else
      answer '地图文件已被修改' alt+o
      wait_for_exit
      same e2e.zelv "$original" "the window's map was not written"
      found=no
      for f in "$XDG_DATA_HOME"/zelvane/backups/e2e\ */*.zelv; do cmp -s "$f" "$work/other.zelv" && found=yes; done
      [ $found = yes ] || fail "the overwritten version is not among the backups"
    fi
    ;;
  readonly-file)
    chmod 0444 e2e.zelv
    start_program
    close_window
    answer '保存失败' alt+d   # leave without saving
    answer '未保存' Return
    wait_for_exit
    same e2e.zelv "$original" "the read-only map changed"
    ls "$XDG_STATE_HOME"/zelvane/recovery/* >/dev/null 2>&1 || fail "no recovery copy"
    ;;
  readonly-folder)
    # The map in a folder of its own; the program's folder stays writable for the settings.
    mkdir maps && mv e2e.zelv maps/
    printf '[常规]\n打开文件=maps/e2e.zelv\n音效=0\n' | iconv -f UTF-8 -t GB18030 >zelvane.ini
    [ ${#as_user[@]} -gt 0 ] && chown -R nobody:nogroup maps zelvane.ini
    before=$(stat -c %y maps/e2e.zelv)
    inode=$(stat -c %i maps/e2e.zelv)
    start_program
    chmod 0555 maps
    sleep 1.1
    close_window
    wait_for_exit
    chmod 0755 maps
    same maps/e2e.zelv "$original" "the map in a read-only folder does not hold the window's map"
    [ "$(stat -c %y maps/e2e.zelv)" != "$before" ] || fail "the map was not written"
    [ "$(stat -c %i maps/e2e.zelv)" = "$inode" ] || fail "the map was replaced, not written in place"
    [ "$(ls maps)" = e2e.zelv ] || fail "files left in the folder: $(ls maps)"
    kept=("$XDG_DATA_HOME"/zelvane/backups/e2e\ */*.zelv)
    same "${kept[0]}" "$original" "no backup of the old bytes before the write in place"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
