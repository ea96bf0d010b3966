#!/usr/bin/env bash
# Builds every preset (linux, asan, win32, win64) and runs every test: the unit tests natively
# and under ASan/UBSan, short fuzz runs, the end-to-end tests of the X11 program on a virtual
# display and of the Windows program under Wine, and the check of the 32-bit release artefact.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
for preset in linux asan win64 win32; do
  echo "== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in linux asan; do
  echo "== test: $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit "$status"
