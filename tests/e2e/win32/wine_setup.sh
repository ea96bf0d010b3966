#!/usr/bin/env bash
# The first Wine test of a run: builds the win64 artefacts that the tests run and makes the
# private Wine prefix when it does not exist yet (that takes up to a minute on a slow machine).
# Arguments: SOURCE_DIR WIN64_DIR PREFIX
set -euo pipefail
source_dir=$1
win64_dir=$2
prefix=$3

if [ ! -f "$win64_dir/build.ninja" ]; then
  if [ "$(cd "$win64_dir/.." 2>/dev/null && pwd)/$(basename "$win64_dir")" = "$source_dir/build/win64" ]; then
    (cd "$source_dir" && cmake --preset win64 >/dev/null)
  else
    echo "the win64 build $win64_dir is not configured" >&2
    exit 1
  fi
fi
cmake --build "$win64_dir"

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.pw-ready" ]; then
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  DISPLAY= /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w
  [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
  touch "$prefix/.pw-ready"
fi
echo "win64 artefacts in $win64_dir; Wine prefix $prefix ready"
