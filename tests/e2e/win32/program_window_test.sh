#!/usr/bin/env bash
# picture-window.exe under Wine, as Win32 reports it and as the screen shows it: the hidden
# application window titled "picture-window" that owns the main window, the main window's
# styles, caption, place and client size, the client area against the decoded picture (at the
# first showing, enlarged to 1400 x 1100 with the button-face strips, shrunk, maximised,
# restored from minimised), input in the client area changing nothing, and the four ways of
# closing, each ending with exit code 0 and no box.
# Arguments: XPMDECODE PICTURE_XPM
source "$(dirname "$0")/wine_lib.sh"
XPMDECODE=$1
PICTURE_XPM=$2
PROGRAM="$PW_WIN64_DIR/app/picture-window.exe"
TITLE=picture-window

picture="$WORK/picture.rgba"
read -r pw ph < <("$XPMDECODE" "$PICTURE_XPM" "$picture")
check_got "decoded picture size" "${pw}x$ph" 1280x1024

start_display
BTNFACE=$(button_face)
[ -n "$BTNFACE" ] || { echo "no button-face colour"; exit 1; }

start_window "$PROGRAM"

check_bits "application window style" "$(field "$APP" style)" \
  $((WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)) $((WS_VISIBLE))
check_got "application window text" "$(field "$APP" text)" picture-window
check_got "application window has no owner" "$(field "$APP" owner)" 0x0
check_got "application window shown with the main window" "$(field "$APP" visible)" 1
check_bits "main window style" "$(field "$MAIN" style)" \
  $((WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) $((WS_VISIBLE))
check_bits "main window ex style" "$(field "$MAIN" exstyle)" 0 $((WS_EX_WINDOWEDGE))
check_got "main window owned by the application window" "$(field "$MAIN" owner)" "$APP_HWND"
check_got "main window caption" "$(field "$MAIN" text)" Form1
check_settled "main window outer top-left" 346,268 main_corner
check_settled "main window client size" 470x300 main_client_size
# Only the application window and the main window are the program's (besides Wine's own
# input-method window): no other top-level window, so no second taskbar entry.
others=$(driver windows --exe picture-window.exe --class Window | tr -d '\r' | grep -c . || true)
check_got "the program's top-level windows of its class" "$others" 2
check_pixels "first showing" "$picture" "$pw" "$ph"
# No icon of the program's own: neither window has one set, so Windows shows its standard one.
check_got "main window has no icon of its own" "$(driver icon "$MAIN_HWND" | tr -d '\r')" "icon=0x0 small=0x0"
check_got "application window has no icon of its own" "$(driver icon "$APP_HWND" | tr -d '\r')" \
  "icon=0x0 small=0x0"

# Clicks and key presses in the client area change nothing.
driver post "$MAIN_HWND" input
check_settled "place and size unchanged after input" "$(field "$MAIN" window)" main_window_rect
check_got "still running after input" "$(kill -0 "$PROGRAM_PID" 2>/dev/null && echo yes)" yes
check_pixels "after input" "$picture" "$pw" "$ph"

resize_to 1400 1100
check_got "client size enlarged" "$(rect_size "$(field "$LINE" client)")" 1400x1100
check_bits "no scroll bar at 1400x1100" "$(($(field "$LINE" style) & (WS_HSCROLL | WS_VSCROLL)))" 0 0
# The picture at its natural size from the top-left, then a 120-pixel strip on the right and
# a 76-pixel strip at the bottom in the button-face colour; the strips are checked in the
# capture that check_pixels took last.
check_pixels "enlarged to 1400x1100" "$picture" "$pw" "$ph"
check_got "right strip in the button face" \
  "$("$PW_RGBA_COMPARE" differs "$WORK/capture.rgba" 1400 1100 1280 0 1400 1100 "$BTNFACE")" 0
check_got "bottom strip in the button face" \
  "$("$PW_RGBA_COMPARE" differs "$WORK/capture.rgba" 1400 1100 0 1024 1400 1100 "$BTNFACE")" 0

check_shrinking "$picture" "$pw" "$ph"
check_got "still running after shrinking" "$(kill -0 "$PROGRAM_PID" 2>/dev/null && echo yes)" yes
resize_to 470 300
normal=$(field "$LINE" window)

# Maximised: the same drawing rule over the larger area; restoring brings back the place and
# size.
driver post "$MAIN_HWND" maximize
line=$(driver wait --hwnd "$MAIN_HWND" --visible --timeout 5 | tr -d '\r')
for i in $(seq 50); do
  [ "$(field "$line" zoomed)" = 1 ] && break
  sleep 0.2
  line=$(main_line)
done
check_got "maximised" "$(field "$line" zoomed)" 1
check_pixels "maximised" "$picture" "$pw" "$ph"
driver post "$MAIN_HWND" restore
driver wait --hwnd "$MAIN_HWND" --normal --timeout 30 >/dev/null || true
check_settled "restored from maximised to the former place and size" "$normal" main_window_rect

# Minimised through the application window and restored from it: the same place, size and
# content; the application window (the taskbar entry) stays visible all the while.
driver post "$MAIN_HWND" minimize
if driver wait --hwnd "$APP_HWND" --iconic --timeout 30 >/dev/null; then
  pass "minimising minimises the application window"
else
  fail "the application window was not minimised"
fi
check_got "main window hidden while minimised" "$(field "$(main_line)" visible)" 0
check_got "application window still visible while minimised" "$(field "$(app_line)" visible)" 1
driver post "$APP_HWND" restore
if driver wait --hwnd "$MAIN_HWND" --visible --timeout 30 >/dev/null; then
  pass "restoring the application window shows the main window"
else
  fail "the main window did not come back"
fi
check_settled "restored at the same place and size" "$normal" main_window_rect
check_pixels "restored from minimised" "$picture" "$pw" "$ph"

# Closing: a close request to the main window, a close request to the application window
# (the taskbar entry's Close), Close from the system menu, and Alt+F4. Each ends the program by itself
# with exit code 0: a box would keep it from ending.
close_and_check() {
  local how=$1 target=$2
  driver post "$target" "$how"
  wait_exit 60
  check_got "exit code after $how to the $3 window" "$EXIT_CODE" 0
  if [ -z "$EXIT_CODE" ]; then
    driver windows --exe picture-window.exe | tr -d '\r'
    kill "$PROGRAM_PID" 2>/dev/null || true
  fi
}
close_and_check close "$MAIN_HWND" main
start_window "$PROGRAM"
close_and_check close "$APP_HWND" application
start_window "$PROGRAM"
close_and_check sysclose "$MAIN_HWND" main
start_window "$PROGRAM"
close_and_check altf4 "$MAIN_HWND" main

finish
