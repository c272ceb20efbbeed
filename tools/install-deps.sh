#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Touches apt only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config mold lld
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev qt6-translations-l10n
  libxcb1-dev libxcb-keysyms1-dev libx11-dev libfontconfig-dev
  libxkbcommon-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  xvfb xauth openbox xdotool x11-utils trayer libxtst-dev
  fonts-wqy-microhei fonts-noto-cjk adwaita-icon-theme
  clang libclang-rt-14-dev python3 dbus
  desktop-file-utils appstream shared-mime-info libglib2.0-bin librsvg2-bin man-db lintian
  python3-dbus python3-gi imagemagick unicode-data at-spi2-core python3-pyatspi
  libxml2-dev graphviz libgraphviz-dev e2fsprogs cmark
  weston xwayland qt6-wayland syncthing
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
