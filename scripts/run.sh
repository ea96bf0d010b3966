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

display_number=$((90 + RANDOM % 100))
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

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
