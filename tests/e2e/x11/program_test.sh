#!/usr/bin/env bash
# The program itself as a person sees it: its one window at the stored place and size, the
# caption and the title the window manager lists it by, the picture pixel for pixel against the
# decoded XPM, resizing, maximising, iconifying, input that changes nothing, and every way of
# closing it, which must end it with exit code 0 and no "Error" box.
# Usage: program_test.sh PATH/TO/picture-window PATH/TO/xpmdecode SOURCE_DIR
# PW_E2E_WRAPPER, when set, is a command the program runs under (valgrind, for instance); the
# wrapper's own output must go to a file of its own, as standard error has to stay empty.
PROGRAM=$1
XPMDECODE=$2
SOURCE_DIR=$3
. "$(dirname "$0")/lib.sh"

TITLE=$(basename "$PROGRAM")
PICTURE="$E2E_TMP/picture.png"
size=$("$XPMDECODE" "$SOURCE_DIR/app/picture.xpm" "$E2E_TMP/picture.rgba")
check_eq "the picture decodes at its size" "1280 1024" "$size"
convert -size 1280x1024 -depth 8 "rgba:$E2E_TMP/picture.rgba" -alpha off "$PICTURE"

start_desktop
RUN=0

start_program() {
  RUN=$((RUN + 1))
  PROGRAM_ERR="$E2E_TMP/program-$RUN.err"
  ${PW_E2E_WRAPPER:-} "$PROGRAM" >"$E2E_TMP/program-$RUN.out" 2>"$PROGRAM_ERR" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
  FORM=$(wait_window "$PROGRAM_PID" Form1) && wait_for is_viewable "$FORM"
}
# What a W x H client area must show: the picture from its top-left corner at its natural size,
# the button-face colour beyond it.
expected_client() {
  local file="$E2E_TMP/expected-$1x$2.png"
  [ -f "$file" ] || convert -size "$1x$2" 'xc:rgb(240,240,240)' "$PICTURE" -geometry +0+0 \
    -composite "$file"
  echo "$file"
}
expect_client() {
  local what=$1 w=$2 h=$3
  if client_matches "$FORM" "$(expected_client "$w" "$h")"; then pass "$what"; else
    fail "$what: $E2E_LAST_DIFF pixels differ"; fi
}
client_size() { client_size_of "$FORM"; }
# The program ended by itself with 0, showed no "Error" box and wrote nothing.
expect_clean_end() {
  local what=$1
  wait_exit "$PROGRAM_PID"
  if [ "$EXIT_CODE" == running ] && find_window "$PROGRAM_PID" Error >/dev/null; then
    fail "$what: an Error box is up: $(cat "$PROGRAM_ERR")"
    return
  fi
  check_eq "$what: exit code 0" 0 "$EXIT_CODE"
  check_eq "$what: no Error box text" "" "$(cat "$PROGRAM_ERR")"
}

if start_program; then
  pass "the window maps"
  # --- first showing ---
  check_settled "outer top-left corner" "346 268" outer_corner "$FORM"
  check_settled "client area" "470 300" client_size
  check_eq "caption (WM_NAME)" Form1 "$(prop_text "$FORM" WM_NAME)"
  check_eq "caption (_NET_WM_NAME)" Form1 "$(prop_text "$FORM" _NET_WM_NAME)"
  check_eq "the icon name is the application title (WM_ICON_NAME)" "$TITLE" \
    "$(prop_text "$FORM" WM_ICON_NAME)"
  check_eq "the icon name is the application title (_NET_WM_ICON_NAME)" "$TITLE" \
    "$(prop_text "$FORM" _NET_WM_ICON_NAME)"
  check_eq "WM_CLASS" "WM_CLASS(STRING) = \"$TITLE\", \"$TITLE\"" "$(prop_raw "$FORM" WM_CLASS)"
  prop_raw "$FORM" WM_TRANSIENT_FOR | grep -q 'not found' &&
    pass "an ordinary top-level window" || fail "WM_TRANSIENT_FOR is set"
  hints=$(prop_raw "$FORM" WM_HINTS)
  if echo "$hints" | grep -qi icon; then fail "an icon of its own: $hints"; else
    pass "no icon of its own"; fi
  leader=$(echo "$hints" | sed -n 's/.*group leader: \(0x[0-9a-f]*\).*/\1/p')
  if [ -n "$leader" ]; then
    check_eq "the group leader bears the application title" "$TITLE" \
      "$(prop_text "$leader" WM_NAME)"
    check_eq "the group leader is never mapped" IsUnMapped "$(map_state "$leader")"
  else
    fail "no group leader: $hints"
  fi
  check_eq "one window of its own on the screen" "$FORM" \
    "$(for id in $(xdotool search --all --pid "$PROGRAM_PID" --onlyvisible --name ''); do
      echo "$id"; done)"
  expect_client "the client area shows the picture's top-left 470 x 300 pixels" 470 300

  # --- clicks and keys change nothing ---
  xdotool mousemove --window "$FORM" 200 150 click 1 click 2 click 3 click --repeat 2 1
  xdo windowactivate --sync "$FORM" key --clearmodifiers a Return space Escape Tab Up
  expect_client "clicks and keys change no pixel" 470 300
  check_settled "clicks and keys move nothing" "346 268" outer_corner "$FORM"
  check_settled "clicks and keys resize nothing" "470 300" client_size

  # --- resizing ---
  xdotool windowsize "$FORM" 1400 1100
  settle_until "1400 1100" client_size
  expect_client "1400 x 1100: the picture, a 120-pixel strip right and a 76-pixel strip below" \
    1400 1100
  check_settled "resizing keeps the outer corner" "346 268" outer_corner "$FORM"
  for tiny in "3 3" "1 1" "470 1"; do
    xdotool windowsize "$FORM" ${tiny% *} ${tiny#* }
    settle_until "$tiny" client_size
    expect_client "shrunk to $tiny: only the picture's corner" ${tiny% *} ${tiny#* }
  done
  xdotool windowsize "$FORM" 470 300
  settle_until "470 300" client_size
  expect_client "back to 470 x 300" 470 300

  # --- maximising and restoring ---
  wmctrl -i -r "$FORM" -b add,maximized_vert,maximized_horz
  wait_for width_above "$FORM" 2400
  size=$(settled client_size)
  expect_client "maximised ($size): the same drawing rule" ${size% *} ${size#* }
  wmctrl -i -r "$FORM" -b remove,maximized_vert,maximized_horz
  check_settled "restored from maximised: the size" "470 300" client_size
  check_settled "restored from maximised: the place" "346 268" outer_corner "$FORM"
  expect_client "restored from maximised: the content" 470 300

  # --- iconifying and restoring ---
  xdotool windowminimize "$FORM"
  wait_for is_iconic "$FORM" && pass "iconified" || fail "not iconic: $(wm_state "$FORM")"
  kill -0 "$PROGRAM_PID" && pass "iconifying leaves the program running" ||
    fail "the program ended when iconified"
  wmctrl -i -a "$FORM"
  wait_for is_viewable "$FORM"
  check_settled "restored from the icon: the place" "346 268" outer_corner "$FORM"
  check_settled "restored from the icon: the size" "470 300" client_size
  expect_client "restored from the icon: the content" 470 300
  check_eq "the icon name never became the caption" "$TITLE" "$(prop_text "$FORM" WM_ICON_NAME)"

  wmctrl -i -c "$FORM"
  expect_clean_end "closed after all that"
else
  fail "the window did not map: $(cat "$PROGRAM_ERR")"
fi

# --- every way of closing, right after the start ---
close_wm() { wmctrl -i -c "$FORM"; }
close_alt_f4() { xdo windowactivate --sync "$FORM" key --clearmodifiers alt+F4; }
close_box() {
  local fx fy fw fh
  read -r fx fy < <(settled outer_corner "$FORM")
  read -r fw fh < <(settled outer_size "$FORM")
  # openbox's close button sits at the frame's top-right corner.
  xdotool mousemove $((fx + fw - 10)) $((fy + 10)) click 1
}
close_system_menu() { wm_menu_pick "$FORM" c; }
for way in close_wm close_alt_f4 close_box close_system_menu; do
  if start_program; then
    "$way"
    expect_clean_end "$way"
  else
    fail "$way: the window did not map"
  fi
done

# --- no display: the start-up fails with its reason on standard error, as run-time error 217 ---
for display in none :4242; do
  code=0
  if [ "$display" == none ]; then
    err=$(env -u DISPLAY "$PROGRAM" 2>&1 >/dev/null) || code=$?
    reason="Exception: Cannot open the X display: the DISPLAY environment variable is not set"
  else
    err=$(DISPLAY=$display "$PROGRAM" 2>&1 >/dev/null) || code=$?
    reason="Exception: Cannot open the X display \"$display\""
  fi
  check_eq "display $display: exit code" 217 "$code"
  echo "$err" | grep -qxF "$reason" && pass "display $display: the reason is given" ||
    fail "display $display: no [$reason] in: $err"
  echo "$err" | grep -q '^Runtime error 217 at \$[0-9A-F]\{8\}$' &&
    pass "display $display: the run-time error report" || fail "display $display: no report"
done

finish
