#!/usr/bin/env bash
# One map on two machines through two Syncthing engines (two_machines.py),
# run by with_bridge.sh so that both windows can be read through AT-SPI.
# Usage: with_bridge.sh bash two_machines.sh PROGRAM_DIR ZELVANE_MAP CASE
set -euo pipefail
command -v syncthing >/dev/null || { echo "SKIP: syncthing is not installed (Debian package syncthing)"; exit 77; }
export PYTHONDONTWRITEBYTECODE=1  # nothing written into the source tree
exec "${ZELVANE_PYTHON:?run through with_bridge.sh}" "$(dirname "$0")/two_machines.py" "$@"
