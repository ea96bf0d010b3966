# Shared helpers of the X11 end-to-end scripts (sourced, not run). Each script gets its own X
# server on a display number that the server picks itself (-displayfd), its own openbox and
# its own scratch folder; everything is stopped and removed when the script exits.
#
# Waiting is always polling with a deadline, never a fixed sleep, so that a slow machine only
# makes the tests slower. PW_E2E_TIMEOUT (seconds, default 30) is each wait's deadline.

set -u
. "$(dirname "${BASH_SOURCE[0]}")/../desktop.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
PW_E2E_TIMEOUT=${PW_E2E_TIMEOUT:-30}
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pw-e2e.XXXXXX")
E2E_PIDS=()

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Runs "$@" every 0.1 s until it succeeds; fails after the deadline.
wait_for() { desktop_poll "$PW_E2E_TIMEOUT" "$@"; }

# xdotool with a deadline: its --sync waits have none of their own.
xdo() { timeout "$PW_E2E_TIMEOUT" xdotool "$@"; }

# Starts a desktop (Xvfb and openbox) and exports DISPLAY. The screen (2560 x 1600) has room
# for a 1400 x 1100 client area at the stored place, so that the window manager need not move a
# window to keep it on the screen. Its depth is $1 (24 bits when not given). A second call
# starts a second desktop and moves DISPLAY to it.
start_desktop() {
  desktop_start "$E2E_TMP" "2560x1600x${1:-24}" || exit 1
  E2E_PIDS+=("$DESKTOP_WM_PID" "$DESKTOP_XVFB_PID")
}

# Opens the window manager's menu for window $1 (Alt+Space, the system menu) and picks the
# entry whose key is $2, once the menu is on the screen.
wm_menu_pick() {
  local before
  before=$(wm_visible_windows | wc -l)
  xdo windowactivate --sync "$1" key --clearmodifiers alt+space
  wait_for wm_windows_above "$before" && xdotool key "$2"
}
# The windows on the screen just below the root (frames, and menus once they are open).
wm_visible_windows() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null; }
wm_windows_above() { [ "$(wm_visible_windows | wc -l)" -gt "$1" ]; }


# The window of process PID whose WM_NAME is exactly NAME and that the window manager has
# taken (shown or iconic); windows that are never mapped, like the group leader, do not count.
find_window() {
  local pid=$1 name=$2 id
  for id in $(xdotool search --all --pid "$pid" --name "" 2>/dev/null); do
    if [ "$(window_name "$id")" == "$name" ] && [ -n "$(wm_state "$id")" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# Any window of process PID that the window manager has taken.
find_managed_window() {
  local id
  for id in $(xdotool search --all --pid "$1" --name "" 2>/dev/null); do
    if [ -n "$(wm_state "$id")" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# Waits for that window and prints its id.
wait_window() {
  wait_for find_window "$1" "$2" && find_window "$1" "$2"
}

# A window's WM_NAME (or another text property given as $2).
window_name() { prop_text "$1" WM_NAME; }
prop_text() {
  xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}
prop_raw() { xprop -id "$1" "$2" 2>/dev/null; }

# "X Y W H" of the client area, X and Y on the screen.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}'
}
# The window manager's frame around a client window: its ancestor just below the root.
frame_of() {
  local id=$1 parent root
  while :; do
    parent=$(xwininfo -tree -id "$id" | awk '/Parent window id/{print $4}')
    root=$(xwininfo -tree -id "$id" | awk '/Root window id/{print $4}')
    if [ -z "$parent" ] || [ "$parent" == "$root" ]; then
      echo "$id"
      return
    fi
    id=$parent
  done
}
# "X Y" of the frame's outer top-left corner on the screen, and "W H" of the whole frame.
outer_corner() { client_geometry "$(frame_of "$1")" | cut -d' ' -f1-2; }
outer_size() { client_geometry "$(frame_of "$1")" | cut -d' ' -f3-; }
# "W H" of the client area.
client_size_of() { client_geometry "$1" | cut -d' ' -f3-; }
map_state() { xwininfo -id "$1" | awk '/Map State/{print $3}'; }
# 1 for NormalState, 3 for IconicState (WM_STATE as the window manager set it).
wm_state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: \(.*\)$/\1/p'; }

is_iconic() { [ "$(wm_state "$1")" == Iconic ]; }
is_normal() { [ "$(wm_state "$1")" == Normal ]; }
is_viewable() { [ "$(map_state "$1")" == IsViewable ]; }
is_maximized() { xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED_HORZ; }
client_width() { client_geometry "$1" | cut -d' ' -f3; }
width_above() { [ "$(client_width "$1")" -gt "$2" ]; }

# Screenshot of a window's client area to a PNG file.
shoot() { import -window "$1" "png:$2" 2>/dev/null; }

# Compares a window's client area with an expected image, retrying until they match or the
# deadline passes (the program may still be painting); sets E2E_LAST_DIFF to the last count.
# With E2E_FUZZ set (a percentage), colours that close count as equal.
client_matches() {
  local id=$1 expected=$2 shot="$E2E_TMP/shot-$$.png" deadline=$((SECONDS + PW_E2E_TIMEOUT))
  while :; do
    shoot "$id" "$shot"
    E2E_LAST_DIFF=$(compare -metric AE ${E2E_FUZZ:+-fuzz "$E2E_FUZZ"} "$shot" "$expected" \
      null: 2>&1 >/dev/null)
    [ "$E2E_LAST_DIFF" == "0" ] && return 0
    ((SECONDS >= deadline)) && return 1
    sleep 0.2
  done
}

# True once process PID has ended (it may still wait, as a zombie, to be reaped).
process_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" == Z ]
}
# Waits for child process PID to end and sets EXIT_CODE to its exit code ("running" after the
# deadline). It must run in the script's own shell (not in $(...)), which is the child's parent.
wait_exit() {
  if ! wait_for process_ended "$1"; then
    EXIT_CODE=running
    return
  fi
  EXIT_CODE=0
  wait "$1" || EXIT_CODE=$?
}
