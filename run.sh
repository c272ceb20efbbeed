#!/usr/bin/env bash
# Installs what is missing, builds the program and the map tool in `build`
# (the folder and configuration ./test.sh uses, so neither rebuilds the
# other's work) and starts Zelvane from its own folder, where it finds its
# settings file, res/ and readme.mht.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- zelvane zelvane-map
cd build/shell
if [ ! -f zelvane.ini ]; then
  # First start: a small sample map, and the settings pointing at it.
  ../tools/zelvane-map sample --data ./sample-data 示例地图.zelv
  printf '[常规]\n打开文件=示例地图.zelv\n' | iconv -f UTF-8 -t GB18030 > zelvane.ini
fi
exec ./zelvane
