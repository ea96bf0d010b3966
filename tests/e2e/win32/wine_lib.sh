# Shared by the Wine end-to-end tests; sourced, not run. Each test starts its own Xvfb on a free
# display, runs the Windows programs with wine64 in the private prefix that the setup test made,
# and on exit ends what it started and the prefix's wineserver, so that the next test (they run
# one at a time, under a ctest resource lock) starts clean.
#
# Needs: PW_WIN64_DIR (the win64 build), PW_WINEPREFIX, PW_WINE64 and PW_WINESERVER (Wine's
# programs, as the build found them), PW_RGBA_COMPARE (the native comparison tool). Every wait
# polls with a timeout, sized for a slow two-core machine.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
# A command that fails ends the test; say which, so that no failure is silent.
trap 'echo "command failed (exit $?) at ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND" >&2' ERR

WINE64=$PW_WINE64
WINESERVER=$PW_WINESERVER
export WINEPREFIX="$PW_WINEPREFIX"
export WINEDEBUG=-all
# No Mono or Gecko install prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
DRIVER="$PW_WIN64_DIR/tests/e2e/win32/win_driver.exe"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pw-wine.XXXXXX")
XVFB_PID=""
WM_PID=""
PROGRAM_PID=""

cleanup() {
  if [ -n "$PROGRAM_PID" ]; then kill "$PROGRAM_PID" 2>/dev/null || true; fi
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  desktop_end "$WM_PID"
  desktop_end "$XVFB_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts a desktop (Xvfb and openbox) big enough for a 1400 x 1100 client area with its frame.
# The window manager is needed: without one, Wine can change a window's Win32 state (maximised,
# say) but leaves its X window as it was, so the screen would not show it.
start_display() {
  desktop_start "$WORK" 1920x1440x24 || exit 1
  XVFB_PID=$DESKTOP_XVFB_PID
  WM_PID=$DESKTOP_WM_PID
}

driver() { "$WINE64" "$DRIVER" "$@"; }

# Starts a Windows program in the background, with the variables in PROGRAM_ENV added to its
# environment; its Linux process id is PROGRAM_PID.
PROGRAM_ENV=()
start_program() {
  env "${PROGRAM_ENV[@]}" "$WINE64" "$@" >"$WORK/program.out" 2>&1 &
  PROGRAM_PID=$!
}

# Waits up to $1 seconds for the program to end; its exit code is EXIT_CODE (empty when it did
# not end in time).
wait_exit() {
  local timeout=$1 i
  EXIT_CODE=""
  for i in $(seq $((timeout * 10))); do
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      local status=0
      wait "$PROGRAM_PID" || status=$?
      EXIT_CODE=$status
      PROGRAM_PID=""
      return 0
    fi
    sleep 0.1
  done
}

# The value of one key=value field of a driver line (the text field runs to the end).
field() {
  local line=$1 key=$2
  if [ "$key" = text ]; then
    printf '%s\n' "${line#* text=}"
  else
    printf '%s\n' "$line" | tr ' ' '\n' | sed -n "s/^$key=//p" | head -n 1
  fi
}

# check_got WHAT ACTUAL EXPECTED: check_eq with the driver's answer first, as the scripts
# read best ("the caption" "$(field ...)" Form1).
check_got() { check_eq "$1" "$3" "$2"; }

# Checks a style value: every bit of $3 set, and no bit outside $3 | $4 (the bits Windows
# itself may add, such as WS_VISIBLE or WS_EX_WINDOWEDGE).
check_bits() {
  local what=$1 value=$2 required=$3 allowed=$4
  if (((value & required) == required && (value & ~(required | allowed)) == 0)); then
    pass "$what $value has $required"
  else
    fail "$what: $value, want $required (plus only $allowed)"
  fi
}

# Width and height of a "L,T,R,B" rectangle.
rect_size() {
  local l t r b
  IFS=, read -r l t r b <<<"$1"
  echo "$((r - l))x$((b - t))"
}
rect_corner() {
  local l t r b
  IFS=, read -r l t r b <<<"$1"
  echo "$l,$t"
}

# Wine maps the Unix root to drive Z:.
winepath_of() { echo "Z:${1//\//\\}"; }

# The button-face colour as Win32 reports it, "R,G,B".
button_face() { driver syscolor | tr -d '\r' | sed -n 's/^btnface=//p'; }

# The windows of a program that has just ended stay listed until the Wine server has cleaned
# up after it; waits up to thirty seconds for the windows of executable $1 to go, so that the
# windows found after a new start are the new instance's.
wait_windows_gone() {
  local i
  for i in $(seq 60); do
    [ -z "$(driver windows --exe "$1" | tr -d '\r')" ] && return 0
    sleep 0.5
  done
}

# Starts program $1 (with the rest as its arguments) and waits for its visible main window
# captioned Form1; sets MAIN and APP (driver lines) and MAIN_HWND, APP_HWND. $TITLE is the
# application title that the application window carries.
start_window() {
  local exe attempt
  exe=$(basename "$1")
  # On a loaded machine Wine now and then fails to start a program right after another one
  # ended; a start whose windows never appear is tried once more before it counts as a failure.
  for attempt in 1 2; do
    wait_windows_gone "$exe"
    start_program "$@"
    MAIN=$(driver wait --exe "$exe" --class Window --text Form1 --visible --timeout 90 |
      tr -d '\r') || MAIN=""
    APP=$(driver windows --exe "$exe" --class Window --text "$TITLE" | tr -d '\r') || APP=""
    MAIN_HWND=$(field "$MAIN" hwnd)
    APP_HWND=$(field "$APP" hwnd)
    [ -n "$MAIN_HWND" ] && [ -n "$APP_HWND" ] && return 0
    echo "attempt $attempt: the windows of $exe did not appear; its output:" >&2
    cat "$WORK/program.out" >&2 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
  done
  fail "the windows of $exe did not appear"
  exit 1
}

# Captures the main window's client area and compares it with image $2 ($3 x $4 RGBA) drawn
# at the top-left over the button-face colour $BTNFACE. The painting may still be on its way
# on a slow machine, so the capture is repeated for up to fifteen seconds before it counts as
# a failure.
check_pixels() {
  local what=$1 size width height attempt result
  for attempt in $(seq 30); do
    size=$(driver capture "$MAIN_HWND" "$(winepath_of "$WORK/capture.rgba")" | tr -d '\r')
    width=$(field "$size" width)
    height=$(field "$size" height)
    if result=$("$PW_RGBA_COMPARE" expect "$WORK/capture.rgba" "$width" "$height" "$2" "$3" "$4" \
      "$BTNFACE"); then
      pass "$what: client area ${width}x$height shows the image over the button face"
      return 0
    fi
    sleep 0.5
  done
  printf '%s\n' "$result"
  fail "$what: client area ${width}x$height differs"
}

# Resizes the main window to a client area of $1 x $2 and waits until Win32 reports that size
# and it has settled (the window manager may still adjust the frame), or the deadline passes;
# with "any" as $3 it takes whatever size settles, for sizes that Windows does not give as
# asked. LINE is then the main window's line, once it too has settled: a query that Wine fails
# now and then on a loaded machine only makes the wait longer.
resize_to() {
  local expected=${1}x$2
  if [ "${3:-}" == any ]; then expected=""; fi
  driver setclient "$MAIN_HWND" "$1" "$2"
  settle_until "$expected" main_client_size || true
  LINE=$(settled main_line) || true
}

# Shrinks the main window's client area to 3x3 and to 200x0. Windows keeps a captioned window
# at least as wide as its caption's buttons and Wine keeps one row for a height of 0, so the
# size got may be a little larger than asked; at each size no scroll bar shows and what is left
# of the client area shows the expected image (EXPECTED.rgba, WIDTH x HEIGHT) from its corner.
check_shrinking() {
  local expected=$1 width=$2 height=$3 size got_w got_h
  for size in "3 3" "200 0"; do
    set -- $size
    resize_to "$1" "$2" any
    IFS=x read -r got_w got_h <<<"$(rect_size "$(field "$LINE" client)")"
    if [ "$got_h" -le $(($2 + 1)) ] && [ "$got_w" -le 200 ]; then
      pass "shrunk to ${got_w}x$got_h for ${1}x$2"
    else
      fail "shrinking to ${1}x$2 gave ${got_w}x$got_h"
    fi
    check_bits "no scroll bar at ${1}x$2" "$(($(field "$LINE" style) & (WS_HSCROLL | WS_VSCROLL)))" 0 0
    if [ "$got_h" -gt 0 ]; then
      check_pixels "shrunk to ${got_w}x$got_h" "$expected" "$width" "$height"
    fi
  done
}

main_line() { driver windows --hwnd "$MAIN_HWND" | tr -d '\r'; }
# The main window's rectangle ("L,T,R,B"), outer corner ("L,T") and client size ("WxH") as
# Win32 reports them now, for the checks that wait for them to settle.
main_window_rect() { field "$(main_line)" window; }
main_corner() { rect_corner "$(main_window_rect)"; }
main_client_size() { rect_size "$(field "$(main_line)" client)"; }
app_line() { driver windows --hwnd "$APP_HWND" | tr -d '\r'; }

# Checks the text of an "Error" box (as the driver escapes it) against the form of the
# run-time error report: "Runtime error CODE at $XXXXXXXX", a line with the same address, one
# line "  $XXXXXXXX" for each calling frame, and the empty line that ends the report.
check_report() {
  local what=$1 code=$2 report=$3 address rest
  address=${report#"Runtime error $code at \$"}
  address=${address:0:8}
  rest=${report#"Runtime error $code at \$$address\n  \$$address"}
  if [[ "$address" =~ ^[0-9A-F]{8}$ ]] && [ "$rest" != "$report" ] &&
    [[ "$rest" =~ ^(\\n\ \ \$[0-9A-F]{8})*\\n\\n$ ]]; then
    pass "$what: run-time error $code report at \$$address"
  else
    fail "$what: report '$report'"
  fi
}

# Window styles, as the checks name them.
WS_POPUP=0x80000000
WS_VISIBLE=0x10000000
WS_CLIPSIBLINGS=0x04000000
WS_CLIPCHILDREN=0x02000000
WS_CAPTION=0x00C00000
WS_SYSMENU=0x00080000
WS_THICKFRAME=0x00040000
WS_MINIMIZEBOX=0x00020000
WS_MAXIMIZEBOX=0x00010000
WS_MINIMIZE=0x20000000
WS_HSCROLL=0x00100000
WS_VSCROLL=0x00200000
WS_OVERLAPPEDWINDOW=$((WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
WS_EX_WINDOWEDGE=0x00000100
