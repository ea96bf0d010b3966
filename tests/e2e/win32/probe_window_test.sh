#!/usr/bin/env bash
# The Win32 binding on its own, through ws_probe under Wine: the application window and the
# main window as Win32 reports them, the painting of the client area (fill, image, transparent
# pixels) at the first showing and after resizing, minimising and restoring through the
# application window, and the three ways of closing.
source "$(dirname "$0")/wine_lib.sh"
PROBE="$PW_WIN64_DIR/tests/e2e/win32/ws_probe.exe"
start_display

BTNFACE=$(button_face)
[ -n "$BTNFACE" ] || { echo "no button-face colour"; exit 1; }
TITLE=ws_probe
start_probe() { start_window "$PROBE" "$@"; }
PATTERN="$WORK/pattern.rgba"

start_probe "--pattern=$(winepath_of "$WORK/pattern.rgba")" "--report=$(winepath_of "$WORK/report.txt")" \
  "--counts=$(winepath_of "$WORK/counts.txt")"

# The application window: hidden popup with caption, system menu and minimise box at 0,0,0,0,
# no owner, titled with the program's title; visible once the main window shows.
check_bits "application window style" "$(field "$APP" style)" \
  $((WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)) $((WS_VISIBLE))
check_got "application window shown with the main window" "$(field "$APP" visible)" 1
check_got "application window owner" "$(field "$APP" owner)" 0x0
check_got "application window rectangle" "$(field "$APP" window)" 0,0,0,0
check_bits "application window ex style" "$(field "$APP" exstyle)" 0 $((WS_EX_WINDOWEDGE))
for item in maximize size move; do
  check_got "system menu has no $item" "$(tr -d '\r' <"$WORK/report.txt" | sed -n "s/^sysmenu_$item=//p")" 0
done
for item in minimize restore close; do
  check_got "system menu keeps $item" "$(tr -d '\r' <"$WORK/report.txt" | sed -n "s/^sysmenu_$item=//p")" 1
done

# The main window: an overlapped window that clips children and siblings, owned by the
# application window, with its outer corner and client size exactly as asked.
check_bits "main window style" "$(field "$MAIN" style)" \
  $((WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) $((WS_VISIBLE))
check_bits "main window ex style" "$(field "$MAIN" exstyle)" 0 $((WS_EX_WINDOWEDGE))
check_got "main window owner" "$(field "$MAIN" owner)" "$APP_HWND"
check_settled "main window outer corner" 346,268 main_corner
check_settled "main window client size" 470x300 main_client_size
check_pixels "first showing" "$PATTERN" 300 200

# Resizing: more of the window shows the fill colour; no scroll bar at any size.
resize_to 1400 1100
check_got "client size after enlarging" "$(rect_size "$(field "$LINE" client)")" 1400x1100
check_bits "no scroll bar at 1400x1100" "$(($(field "$LINE" style) & (WS_HSCROLL | WS_VSCROLL)))" 0 0
check_pixels "enlarged to 1400x1100" "$PATTERN" 300 200
check_shrinking "$PATTERN" 300 200
resize_to 470 300
check_got "client size back" "$(rect_size "$(field "$LINE" client)")" 470x300
check_got "probe still running after resizing" "$(kill -0 "$PROGRAM_PID" 2>/dev/null && echo yes)" yes

# Minimising the main window goes through the application window; restoring it from the
# application window brings the main window back where it was, with the same content.
before=$(field "$LINE" window)
driver post "$MAIN_HWND" minimize
if driver wait --hwnd "$APP_HWND" --iconic --timeout 30 >/dev/null; then
  pass "minimise request minimises the application window"
else
  fail "the application window was not minimised"
fi
line=$(driver windows --hwnd "$MAIN_HWND" | tr -d '\r')
check_got "main window hidden while minimised" "$(field "$line" visible)" 0
check_got "main window itself not minimised" "$(field "$line" iconic)" 0
driver post "$APP_HWND" restore
if driver wait --hwnd "$MAIN_HWND" --visible --timeout 30 >/dev/null; then
  pass "restoring the application window shows the main window"
else
  fail "the main window did not come back"
fi
driver wait --hwnd "$APP_HWND" --normal --timeout 30 >/dev/null || true
check_got "application window restored" "$(field "$(driver windows --hwnd "$APP_HWND" | tr -d '\r')" iconic)" 0
check_settled "main window back at its place and size" "$before" main_window_rect
check_pixels "restored" "$PATTERN" 300 200

# Closing: WM_CLOSE to the application window is passed to the main window, which ends the
# probe's loop; no box is shown, so it exits by itself with 0.
driver post "$APP_HWND" close
wait_exit 60
check_got "exit code after WM_CLOSE to the application window" "$EXIT_CODE" 0
# The first paint made the image's bitmap section; every paint since, after each resize and
# the restore, copied from it.
counts=$(tr -d '\r' <"$WORK/counts.txt" 2>/dev/null) || counts=""
paints=$(sed -n 's/^paints=//p' <<<"$counts")
builds=$(sed -n 's/^builds=//p' <<<"$counts")
if [ "${paints:-0}" -gt 1 ] && [ "${builds:-}" = 1 ]; then
  pass "the image's section was made once for $paints paints"
else
  fail "the image's section was made ${builds:-?} times for ${paints:-?} paints"
fi

for how in close sysclose; do
  start_probe
  driver post "$MAIN_HWND" "$how"
  wait_exit 60
  check_got "exit code after $how to the main window" "$EXIT_CODE" 0
done

# An exception raised by a paint callback reaches the run loop as the same exception, once
# the system's dispatch has returned.
start_program "$PROBE" --raise-in-paint
wait_exit 90
check_got "exception from a paint callback rethrown in the loop" "$EXIT_CODE" 3

finish
