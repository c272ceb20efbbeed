#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Zelvane.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=Release
if [ -x build/shell/zelvane ]; then
  cd build/shell
  [ -f zelvane.ini ] || ../tools/zelvane-map sample zelvane.ini
  exec ./zelvane
else
  exec build/tools/zelvane-map demo
fi
