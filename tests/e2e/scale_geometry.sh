#!/usr/bin/env bash
# Runs the window geometry test on a 1600 x 1000 X screen with openbox, at
# the scale given.   scale_geometry.sh TEST_BINARY SCALE
set -euo pipefail
for tool in Xvfb openbox; do
  command -v $tool > /dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
test_binary=$1 scale=$2
source "$(dirname "$0")/lib.sh"
geometry() { QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$test_binary"; }
start_display 1600x1000
geometry && exit 0
# On a busy machine openbox now and then leaves a dialog without its frame
# for good; a layout fault fails again on a fresh server.
echo "retrying once on a fresh X server" >&2
x_server_stop
start_display 1600x1000
geometry
