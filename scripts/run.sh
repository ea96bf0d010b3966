#!/usr/bin/env bash
# Builds the native program and runs it. With no DISPLAY set it runs on a virtual X display
# under a window manager, saves a screenshot of the window as build/linux/screenshot.png and
# closes the window again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}"
[ -z "${DISPLAY:-}" ] && ensure_packages "${DISPLAY_PACKAGES[@]}"

cmake --preset linux -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF >/dev/null
cmake --build --preset linux --target picture-window
program=build/linux/app/picture-window

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

# A virtual display on a free display number, under a window manager that is ready to take
# the window.
source tests/e2e/desktop.sh
desktop_dir=$(mktemp -d)
trap 'desktop_end "$DESKTOP_WM_PID"; desktop_end "$DESKTOP_XVFB_PID"; rm -rf "$desktop_dir"' EXIT
if ! desktop_start "$desktop_dir" 1920x1200x24; then
  echo "The virtual display did not start." >&2
  exit 1
fi

"$program" &
program_pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --sync --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The window did not appear." >&2
  kill "$program_pid" 2>/dev/null || true
  exit 1
fi
sleep 1
import -window root build/linux/screenshot.png || true
wmctrl -i -c "$window"
status=0
wait "$program_pid" || status=$?
echo "Screenshot: build/linux/screenshot.png; the program exited with code $status."
exit "$status"
