#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every file where the desktop looks
# for it; the Debian package built by cpack has its dependencies and passes
# lintian without errors or warnings.
#   install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "$(cat "$work/install.log")"
id=org.example.zelvane
expected=(
  bin/zelvane bin/zelvane-map
  share/zelvane/res/URL.bmp share/zelvane/res/NO.bmp share/zelvane/res/refresh.wav
  share/zelvane/res/run.wav
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/zelvane.1.gz share/man/man1/zelvane-map.1.gz
  share/doc/zelvane/copyright
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x$size/apps/$id.png)
done
for f in "${expected[@]}"; do [ -s "$prefix/$f" ] || fail "not installed: $f"; done
[ -x "$prefix/bin/zelvane" ] && [ -x "$prefix/bin/zelvane-map" ] || fail "programs not executable"
ls "$prefix"/lib*/zelvane/modules/zelvane_sound.so > /dev/null 2>&1 || fail "sound module not installed"
# Nothing architecture-dependent under share/.
while IFS= read -r -d '' f; do
  [ "$(head -c4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] && fail "ELF file under share/: $f"
done < <(find "$prefix/share" -type f -print0)
# The installed map tool works from its new place.
"$prefix/bin/zelvane-map" sample "$work/s.zelv" --data "$work/sdata" > /dev/null
"$prefix/bin/zelvane-map" check "$work/s.zelv" > /dev/null || fail "installed zelvane-map cannot check a map"

# The Debian package.
command -v dpkg-deb > /dev/null || { echo "SKIP: no dpkg-deb"; exit 77; }
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > cpack.log 2>&1) \
  || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/zelvane_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins libgvc6 libxml2; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb -c "$deb" > "$work/contents"
grep -q ' ./usr/bin/zelvane$' "$work/contents" || fail "package has no /usr/bin/zelvane"
[[ $(dpkg-deb -f "$deb" Recommends) == *xdg-utils* ]] || fail "Recommends lacks xdg-utils"
# A private module needs no ldconfig: no maintainer scripts, no trigger.
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm triggers; do
  [ -e "$work/control/$script" ] && fail "package has a $script: $(cat "$work/control/$script")"
done
if command -v lintian > /dev/null; then
  lintian --no-cfg "$deb" > "$work/lintian.log" 2>&1 || true
  if grep -q '^[EW]:' "$work/lintian.log"; then fail "lintian: $(grep '^[EW]:' "$work/lintian.log")"; fi
else
  echo "lintian missing: package not checked"
fi
echo "install ok"
