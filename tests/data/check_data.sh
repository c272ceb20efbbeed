#!/usr/bin/env bash
# The map file type, the icons and the manual pages as the desktop reads them.
#   check_data.sh SOURCE_DATA_DIR BUILT_DATA_DIR
set -euo pipefail
src=$1 built=$2 id=org.example.zelvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A file manager finds the type of *.zelv through the MIME database.
command -v update-mime-database > /dev/null || { echo "SKIP: update-mime-database missing"; exit 77; }
mkdir -p "$work/mime/packages"
cp "$src/$id.mime.xml" "$work/mime/packages/$id.xml"
XDG_DATA_HOME=$work XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2> "$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
[ -s "$work/mime.log" ] && fail "update-mime-database complains: $(cat "$work/mime.log")"
grep -qx '50:application/x-zelvane-map:\*\.zelv' "$work/mime/globs2" || fail "no glob for *.zelv"
grep -q 'application/x-zelvane-map' "$src/$id.desktop" || fail "the menu entry does not open maps"

# Every icon size was drawn, at its size.
for size in 16 22 24 32 48 64 128 256; do
  png="$built/icons/${size}x${size}/$id.png"
  [ -s "$png" ] || fail "missing $png"
  # Width and height stand in the PNG header at bytes 16..23.
  read -r a b c d e f g h < <(od -An -tu1 -j16 -N8 "$png")
  w=$(((a << 24) | (b << 16) | (c << 8) | d)) ht=$(((e << 24) | (f << 16) | (g << 8) | h))
  [ "$w $ht" = "$size $size" ] || fail "$png is ${w}x$ht, not ${size}x$size"
done

# The window and the menu show one drawing: the window's pictures are the
# menu's SVG drawn at their sizes.
if command -v rsvg-convert > /dev/null && command -v compare > /dev/null; then
  for picture in 16:zelvane16 32:zelvane 48:zelvane48 64:zelvane64 128:zelvane128; do
    size=${picture%%:*} name=${picture#*:}
    rsvg-convert -w "$size" -h "$size" -o "$work/drawn.png" "$src/$id.svg"
    differ=$(compare -metric AE -fuzz 10% "$src/../res/$name.png" "$work/drawn.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "res/$name.png is not the menu's icon drawn at $size pixels ($differ pixels differ)"
  done
fi

# The manual pages format without warnings.
for page in zelvane zelvane-map; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$built/$page.1.gz" 2>&1 > "$work/$page.txt") \
    || fail "man $page failed: $out"
  [ -z "$out" ] || fail "man $page warns: $out"
  grep -q "^NAME" "$work/$page.txt" || fail "man $page has no NAME section"
done
echo "data files ok"
