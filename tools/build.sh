#!/usr/bin/env bash
# Configures and builds one build folder:
#   tools/build.sh DIR [cmake options...] [-- targets...]
# Without targets it builds everything. test.sh and run.sh share the folder
# `build` with the same options, so neither rebuilds what the other built.
set -euo pipefail
dir=$1; shift
options=() targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=("$@")
# Clang, where installed, unless CC/CXX say otherwise: on this tree it takes
# about two thirds of GCC's processor time, and its precompiled headers a
# fifth of GCC's size. The choice is made when a folder is first configured;
# a folder keeps its compiler after that.
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null && command -v clang >/dev/null; then
  export CC=clang CXX=clang++
fi
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
