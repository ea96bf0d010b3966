#!/usr/bin/env bash
# The first Wine test of a run: builds the win64 artefacts that the tests run and makes the
# private Wine prefix when it does not exist yet (that takes up to a minute on a slow machine).
# Arguments: SOURCE_DIR WIN64_DIR PREFIX. Wine itself and its settings are the tests' own
# (wine_lib.sh).
source_dir=$1
PW_WIN64_DIR=$2
PW_WINEPREFIX=$3
source "$(dirname "$0")/wine_lib.sh"
win64_dir=$PW_WIN64_DIR
prefix=$PW_WINEPREFIX

if [ ! -f "$win64_dir/build.ninja" ]; then
  if [ "$(cd "$win64_dir/.." 2>/dev/null && pwd)/$(basename "$win64_dir")" = "$source_dir/build/win64" ]; then
    (cd "$source_dir" && cmake --preset win64 >/dev/null)
  else
    echo "the win64 build $win64_dir is not configured" >&2
    exit 1
  fi
fi
cmake --build "$win64_dir"

if [ ! -f "$prefix/.pw-ready" ]; then
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  DISPLAY= "$WINE64" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
  touch "$prefix/.pw-ready"
fi
echo "win64 artefacts in $win64_dir; Wine prefix $prefix ready"
