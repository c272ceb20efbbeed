#!/usr/bin/env bash
# Runs a command with the stand-in portal on the session bus (start it inside
# dbus-run-session). MODE: normal, refuse, bad-results, odd-results, or none
# (no portal).
#   with_portal.sh MODE PYTHON STANDIN COMMAND...
set -uo pipefail
mode=$1 python=$2 standin=$3
shift 3
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if [ "$mode" != none ]; then
  flag=""
  [ "$mode" = normal ] || flag="--$mode"
  "$python" "$standin" "$work/log" $flag > "$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q ready "$work/out" 2>/dev/null && break; sleep 0.1; done
  grep -q ready "$work/out" || { echo "stand-in portal did not start:"; cat "$work/out"; exit 1; }
fi
PORTAL_MODE=$mode PORTAL_LOG=$work/log PORTAL_STANDIN="$python $standin" "$@"
