#!/usr/bin/env bash
# Time from process start to the first frame that shows the picture, and peak memory, for the
# program beside the Xlib floor, feh and ImageMagick's display showing the same picture, all in
# the same run on one virtual display under openbox. Rounds alternate the viewers so that a
# drifting machine affects them alike; medians are reported with each one's ratio to the floor.
#
#   bench/first_frame/first_frame.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/linux}
rounds=${2:-7}
source "$root/scripts/packages.sh"
ensure_packages "${DISPLAY_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
source "$root/tests/e2e/desktop.sh"
work=$(mktemp -d)
trap 'desktop_end "$DESKTOP_WM_PID"; desktop_end "$DESKTOP_XVFB_PID"; rm -rf "$work"' EXIT

xpm=$root/app/picture.xpm
"$build/tools/xpmdecode/xpmdecode" "$xpm" "$work/picture.rgba" >/dev/null

desktop_start "$work" 1920x1200x24 || exit 1

watch="$build/bench/first_frame_watch $work/picture.rgba 1280 1024 --"
declare -A cmds=(
  [floor]="$build/bench/xlib_floor $work/picture.rgba 1280 1024"
  [picture-window]="$build/app/picture-window"
  [feh]="feh --geometry 1280x1024+0+0 $xpm"
  [display]="display -geometry +0+0 $xpm"
)
order=(floor picture-window feh display)
for name in "${order[@]}"; do : >"$work/$name.txt"; done
for _ in $(seq "$rounds"); do
  for name in "${order[@]}"; do
    # shellcheck disable=SC2086
    $watch ${cmds[$name]} >>"$work/$name.txt" || echo "$name: no frame" >&2
  done
done

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "nan"}'; }
floor_ms=$(awk '{print $2}' "$work/floor.txt" | median)
printf '%-16s %12s %10s %14s\n' viewer first_frame_ms ratio peak_mem_KiB
for name in "${order[@]}"; do
  ms=$(awk '{print $2}' "$work/$name.txt" | median)
  kib=$(awk '{print $4}' "$work/$name.txt" | median)
  ratio=$(awk -v a="$ms" -v b="$floor_ms" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "nan"}')
  printf '%-16s %12s %10s %14s\n' "$name" "$ms" "$ratio" "$kib"
done
