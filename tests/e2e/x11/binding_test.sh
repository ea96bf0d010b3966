#!/usr/bin/env bash
# The X11 binding on its own, through ws_probe: placement under the window manager, the window's
# properties, painting against the expected pixels, resizing, moving, maximising, iconifying,
# input that must change nothing, the ways of closing, a paint handler's exception, and
# starting without a usable display.
# Usage: binding_test.sh PATH/TO/ws_probe
PROBE=$1
. "$(dirname "$0")/lib.sh"

start_desktop
RUN=0

# Starts the probe with the given options and waits for its window ("Probe").
start_probe() {
  RUN=$((RUN + 1))
  PROBE_OUT="$E2E_TMP/probe-$RUN.out"
  "$PROBE" "$@" >"$PROBE_OUT" 2>&1 &
  PROBE_PID=$!
  E2E_PIDS+=("$PROBE_PID")
  PROBE_WIN=$(wait_window "$PROBE_PID" Probe)
}
said() { grep -qx "$1" "$PROBE_OUT"; }
wait_said() { wait_for said "$1"; }
# expect_client DESCRIPTION W H [probe image options]: the client area shows what it must.
expect_client() {
  local what=$1 w=$2 h=$3
  shift 3
  local expected="$E2E_TMP/expected-$w-$h-$RUN.ppm"
  "$PROBE" "$@" --expect "$w" "$h" "$expected"
  if client_matches "$PROBE_WIN" "$expected"; then
    pass "$what"
  else
    fail "$what: $E2E_LAST_DIFF pixels differ"
  fi
}
close_probe() {
  wmctrl -i -c "$PROBE_WIN"
  wait_exit "$PROBE_PID"
  check_eq "probe ends with 0 after the close" 0 "$EXIT_CODE"
}

# --- first showing: place, size, properties, pixels ---
if start_probe --bounds 346 268 470 300; then
  pass "the window maps"
  check_settled "outer top-left corner" "346 268" outer_corner "$PROBE_WIN"
  check_settled "client size" "470 300" client_size_of "$PROBE_WIN"
  wait_said "resized 470 300" && pass "the target hears the client size" ||
    fail "no 'resized 470 300' in: $(cat "$PROBE_OUT")"
  wait_said "moved 346 268" && pass "the target hears the outer corner" ||
    fail "no 'moved 346 268' in: $(cat "$PROBE_OUT")"
  check_eq "WM_NAME is the caption" "Probe" "$(prop_text "$PROBE_WIN" WM_NAME)"
  check_eq "_NET_WM_NAME is the caption" "Probe" "$(prop_text "$PROBE_WIN" _NET_WM_NAME)"
  check_eq "WM_ICON_NAME is the application title" "ws_probe" \
    "$(prop_text "$PROBE_WIN" WM_ICON_NAME)"
  check_eq "_NET_WM_ICON_NAME is the application title" "ws_probe" \
    "$(prop_text "$PROBE_WIN" _NET_WM_ICON_NAME)"
  check_eq "WM_CLASS" 'WM_CLASS(STRING) = "ws_probe", "ws_probe"' \
    "$(prop_raw "$PROBE_WIN" WM_CLASS)"
  prop_raw "$PROBE_WIN" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW &&
    pass "WM_PROTOCOLS has WM_DELETE_WINDOW" || fail "WM_PROTOCOLS lacks WM_DELETE_WINDOW"
  prop_raw "$PROBE_WIN" WM_TRANSIENT_FOR | grep -q 'not found' &&
    pass "an ordinary top-level window: no WM_TRANSIENT_FOR" || fail "WM_TRANSIENT_FOR is set"
  hints=$(prop_raw "$PROBE_WIN" WM_HINTS)
  if echo "$hints" | grep -qi 'icon'; then fail "WM_HINTS name an icon: $hints"; else
    pass "no icon of the program's own in WM_HINTS"; fi
  leader=$(echo "$hints" | sed -n 's/.*group leader: \(0x[0-9a-f]*\).*/\1/p')
  if [ -n "$leader" ]; then
    check_eq "the group leader carries the title" "ws_probe" "$(prop_text "$leader" WM_NAME)"
    check_eq "the group leader carries the class" 'WM_CLASS(STRING) = "ws_probe", "ws_probe"' \
      "$(prop_raw "$leader" WM_CLASS)"
    check_eq "the group leader is never mapped" IsUnMapped "$(map_state "$leader")"
  else
    fail "WM_HINTS name no group leader: $hints"
  fi
  prop_raw "$PROBE_WIN" _NET_FRAME_EXTENTS | grep -q '= [1-9]' &&
    pass "the window manager frames the window" || fail "no frame extents"
  expect_client "first paint: image over the button face" 470 300

  # --- input in the client area changes nothing ---
  before=$(wc -l <"$PROBE_OUT")
  xdotool mousemove --window "$PROBE_WIN" 100 100 click 1 click 3
  xdo windowactivate --sync "$PROBE_WIN" key --clearmodifiers a Return space Escape
  expect_client "clicks and keys leave the pixels alone" 470 300
  check_eq "clicks and keys reach the target as nothing" "$before" "$(wc -l <"$PROBE_OUT")"
  check_settled "clicks and keys leave the place alone" "346 268" outer_corner "$PROBE_WIN"

  # --- resizing, larger and down to a single pixel ---
  xdotool windowsize "$PROBE_WIN" 1400 1100
  wait_said "resized 1400 1100" && pass "enlarging reports the new client size" ||
    fail "no 'resized 1400 1100' in: $(cat "$PROBE_OUT")"
  expect_client "enlarged: image at its natural size, button face beside and below" 1400 1100
  check_settled "resizing keeps the outer corner" "346 268" outer_corner "$PROBE_WIN"
  xdotool windowsize "$PROBE_WIN" 1 1
  wait_said "resized 1 1" && pass "shrinking to one pixel reports 1 x 1" ||
    fail "no 'resized 1 1' in: $(cat "$PROBE_OUT")"
  xdotool windowsize "$PROBE_WIN" 200 1
  wait_said "resized 200 1" && pass "a one-pixel-high client area" || fail "no 'resized 200 1'"
  expect_client "one pixel high: the image's top row" 200 1
  xdotool windowsize "$PROBE_WIN" 470 300
  wait_said "resized 470 300" || true
  expect_client "back to 470 x 300: the same pixels" 470 300

  # --- moving ---
  xdotool windowmove "$PROBE_WIN" 500 400
  wait_said "moved 500 400" && pass "moving reports the new outer corner" ||
    fail "no 'moved 500 400' in: $(cat "$PROBE_OUT")"
  check_settled "the frame is where the move put it" "500 400" outer_corner "$PROBE_WIN"
  expect_client "moving keeps the pixels" 470 300

  # --- maximising and restoring ---
  wmctrl -i -r "$PROBE_WIN" -b add,maximized_vert,maximized_horz
  wait_for is_maximized "$PROBE_WIN"
  wait_for width_above "$PROBE_WIN" 2400
  size=$(settled client_size_of "$PROBE_WIN")
  if wait_said "resized ${size% *} ${size#* }"; then pass "maximising reports the new size"; else
    fail "maximised to $size but the target heard: $(tail -3 "$PROBE_OUT")"; fi
  expect_client "maximised: the same drawing rule" ${size% *} ${size#* }
  wmctrl -i -r "$PROBE_WIN" -b remove,maximized_vert,maximized_horz
  wait_said "moved 500 400" || true
  check_settled "restoring brings back the size" "470 300" client_size_of "$PROBE_WIN"
  check_settled "restoring brings back the place" "500 400" outer_corner "$PROBE_WIN"
  expect_client "restored: the same pixels" 470 300

  # --- iconifying through the window manager and restoring ---
  xdotool windowminimize "$PROBE_WIN"
  if wait_for is_iconic "$PROBE_WIN"; then
    pass "the window manager iconifies the window"
  else
    fail "the window did not become iconic"
  fi
  wmctrl -i -a "$PROBE_WIN"
  wait_for is_normal "$PROBE_WIN"
  wait_for is_viewable "$PROBE_WIN"
  check_settled "restored from the icon: the place" "500 400" outer_corner "$PROBE_WIN"
  check_settled "restored from the icon: the size" "470 300" client_size_of "$PROBE_WIN"
  expect_client "restored from the icon: the content" 470 300
  kill -0 "$PROBE_PID" && pass "the probe is still running" || fail "the probe ended"
  close_probe
  said close && pass "the close request reached the target" || fail "no close request"
  # The first paint sent the image to the server; every paint since, after each resize, move,
  # maximise and restore, copied from that pixmap.
  read -r paints builds <<<"$(sed -n 's/^paints \([0-9]*\) builds \([0-9]*\)$/\1 \2/p' "$PROBE_OUT")"
  if [ "${paints:-0}" -gt 1 ] && [ "${builds:-}" == 1 ]; then
    pass "the image reached the server once for $paints paints"
  else
    fail "the image reached the server ${builds:-?} times for ${paints:-?} paints"
  fi
else
  fail "the probe's window did not map: $(cat "$PROBE_OUT")"
fi

# --- minimising and restoring through AppMinimize and AppRestore ---
if start_probe --bounds 300 200 400 250 --minimize-restore; then
  wait_said minimized
  if wait_for is_iconic "$PROBE_WIN"; then
    pass "AppMinimize iconifies the main window"
  else
    fail "AppMinimize left the window $(wm_state "$PROBE_WIN")"
  fi
  kill -USR1 "$PROBE_PID"
  wait_said restored
  if wait_for is_normal "$PROBE_WIN" && wait_for is_viewable "$PROBE_WIN"; then
    pass "AppRestore restores the main window"
  else
    fail "AppRestore left the window $(wm_state "$PROBE_WIN")"
  fi
  check_settled "AppRestore keeps the place" "300 200" outer_corner "$PROBE_WIN"
  expect_client "AppRestore keeps the content" 400 250
  close_probe
else
  fail "the probe's window did not map: $(cat "$PROBE_OUT")"
fi

# --- transparent pixels leave the background ---
if start_probe --bounds 100 100 400 300 --transparent; then
  expect_client "transparent pixels show the button face" 400 300 --transparent
  close_probe
else
  fail "the probe's window did not map: $(cat "$PROBE_OUT")"
fi

# --- the ways of closing ---
frame_close_box() {
  # openbox's close button sits at the frame's top-right corner, once the frame is at rest.
  local fx fy fw fh
  read -r fx fy < <(settled outer_corner "$PROBE_WIN")
  read -r fw fh < <(settled outer_size "$PROBE_WIN")
  xdotool mousemove $((fx + fw - 10)) $((fy + 10)) click 1
}
alt_f4() { xdo windowactivate --sync "$PROBE_WIN" key --clearmodifiers alt+F4; }
wm_close() { wmctrl -i -c "$PROBE_WIN"; }
for way in wm_close alt_f4 frame_close_box; do
  if start_probe --bounds 200 150 300 200; then
    wait_said "moved 200 150"
    "$way"
    wait_exit "$PROBE_PID"
    check_eq "$way: the probe ends with 0" 0 "$EXIT_CODE"
    said close && pass "$way: a close request reached the target" || fail "$way: no close request"
  else
    fail "$way: the probe's window did not map"
  fi
done

# --- an exception in a paint handler reaches the run loop, not Xlib ---
RUN=$((RUN + 1))
out="$E2E_TMP/throw.out"
"$PROBE" --throw-in-paint >"$out" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
wait_exit "$pid"
check_eq "a paint handler's exception ends the loop step" 3 "$EXIT_CODE"
check_eq "the exception arrives whole" "caught: paint failed on purpose" "$(tail -n1 "$out")"

# --- a 16-bit screen: the pixels are converted for its layout, transparency included ---
start_desktop 16
if start_probe --bounds 100 100 400 300 --transparent; then
  # Five bits of red and blue, six of green: each channel may be off by up to 8 of 255.
  E2E_FUZZ=4% expect_client "16-bit screen: the image in the screen's own layout" 400 300 \
    --transparent
  close_probe
else
  fail "16-bit screen: the probe's window did not map: $(cat "$PROBE_OUT")"
fi

# --- no display ---
code=0
msg=$(env -u DISPLAY "$PROBE" 2>&1) || code=$?
check_eq "no DISPLAY: AppInit raises" 4 "$code"
check_eq "no DISPLAY: the message" \
  "AppInit raised: Cannot open the X display: the DISPLAY environment variable is not set" "$msg"
code=0
msg=$(DISPLAY=:4242 "$PROBE" 2>&1) || code=$?
check_eq "an unreachable display: AppInit raises" 4 "$code"
check_eq "an unreachable display: the message" \
  'AppInit raised: Cannot open the X display ":4242"' "$msg"

finish
