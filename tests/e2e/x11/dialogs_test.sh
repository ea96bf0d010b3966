#!/usr/bin/env bash
# The binding's prompt dialog and the run-time's "Error" box, through ws_probe: what they look
# like (caption, icon, buttons), every way of answering them, and the "Error" box without a
# display.
# Usage: dialogs_test.sh PATH/TO/ws_probe
PROBE=$1
. "$(dirname "$0")/lib.sh"

start_desktop
RUN=0

# Starts the probe with the given options and waits for its window named $1.
start_dialog() {
  local name=$1
  shift
  RUN=$((RUN + 1))
  DIALOG_OUT="$E2E_TMP/dialog-$RUN.out"
  "$PROBE" "$@" >"$DIALOG_OUT" 2>&1 &
  DIALOG_PID=$!
  E2E_PIDS+=("$DIALOG_PID")
  DIALOG_WIN=$(wait_window "$DIALOG_PID" "$name") && wait_for is_viewable "$DIALOG_WIN"
}
# The colour of client pixel (x, y) as "r,g,b".
pixel_at() {
  shoot "$1" "$E2E_TMP/pixel.png"
  convert "$E2E_TMP/pixel.png" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n1
}
# Clicks button $2 (0 OK, 1 Cancel) of a prompt dialog. The buttons are 75 pixels wide, 8
# apart, centred, with their bottom edge 12 pixels above the dialog's; the click goes 10 pixels
# above that edge.
click_prompt_button() {
  local w h
  read -r _ _ w h < <(settled client_geometry "$1")
  local left=$(((w - 158) / 2))
  xdotool mousemove --window "$1" $((left + 37 + $2 * 83)) $((h - 22)) click 1
}
click_box_ok() {
  local w h
  read -r _ _ w h < <(settled client_geometry "$1")
  xdotool mousemove --window "$1" $((w / 2)) $((h - 22)) click 1
}
dialog_window_type() { prop_raw "$1" _NET_WM_WINDOW_TYPE | sed 's/.*= //'; }

# --- the prompt dialog's look ---
if start_dialog ws_probe --prompt error; then
  pass "the prompt dialog maps, captioned as asked"
  check_eq "it is a dialog window" _NET_WM_WINDOW_TYPE_DIALOG "$(dialog_window_type "$DIALOG_WIN")"
  # The error icon is a red disc with a white cross at (12, 12), 32 pixels across.
  check_settled "the error icon's disc" "220,40,40" pixel_at "$DIALOG_WIN" 15 28
  check_settled "the error icon's cross" "255,255,255" pixel_at "$DIALOG_WIN" 28 28
  check_settled "the dialog's face" "240,240,240" pixel_at "$DIALOG_WIN" 4 4
  read -r _ _ w h < <(settled client_geometry "$DIALOG_WIN")
  # Four text lines (one of them empty, from the doubled carriage return) above the buttons.
  if [ "$h" -ge 100 ]; then pass "the dialog leaves room for four lines"; else
    fail "the dialog is only $h pixels high"; fi
  xdo windowactivate --sync "$DIALOG_WIN" key Return
  wait_exit "$DIALOG_PID"
  check_eq "Return answers OK" 1 "$EXIT_CODE"
else
  fail "the prompt dialog did not map: $(cat "$DIALOG_OUT")"
fi
if start_dialog ws_probe --prompt custom; then
  check_settled "no icon for a custom prompt" "240,240,240" pixel_at "$DIALOG_WIN" 15 28
  xdo windowactivate --sync "$DIALOG_WIN" key Escape
  wait_exit "$DIALOG_PID"
else
  fail "the custom prompt did not map"
fi

# --- every way of answering the prompt dialog ---
answer_return() { xdo windowactivate --sync "$1" key Return; }
answer_keypad_enter() { xdo windowactivate --sync "$1" key KP_Enter; }
answer_escape() { xdo windowactivate --sync "$1" key Escape; }
answer_space() { xdo windowactivate --sync "$1" key space; }
answer_tab_space() { xdo windowactivate --sync "$1" key Tab space; }
answer_close_box() { wmctrl -i -c "$1"; }
answer_click_ok() { click_prompt_button "$1" 0; }
answer_click_cancel() { click_prompt_button "$1" 1; }
while read -r way expected; do
  if start_dialog ws_probe --prompt error; then
    "$way" "$DIALOG_WIN"
    wait_exit "$DIALOG_PID"
    check_eq "$way answers $expected" "$expected" "$EXIT_CODE"
  else
    fail "$way: the prompt dialog did not map"
  fi
done <<'EOF'
answer_return 1
answer_keypad_enter 1
answer_escape 2
answer_space 1
answer_tab_space 2
answer_close_box 2
answer_click_ok 1
answer_click_cancel 2
EOF

# --- the "Error" box ---
REPORT='Runtime error 217 at $0040A1B2\n  $0040A1B2\n  $00401000\n\n'
EXPECTED_STDERR=$'Runtime error 217 at $0040A1B2\n  $0040A1B2\n  $00401000'
dismiss_return() { xdo windowactivate --sync "$1" key Return; }
dismiss_escape() { xdo windowactivate --sync "$1" key Escape; }
dismiss_close_box() { wmctrl -i -c "$1"; }
dismiss_click_ok() { click_box_ok "$1"; }
for way in dismiss_return dismiss_escape dismiss_close_box dismiss_click_ok; do
  if start_dialog Error --error-box "$REPORT"; then
    if [ "$way" == dismiss_return ]; then
      check_eq "the box's icon name" Error "$(prop_text "$DIALOG_WIN" WM_ICON_NAME)"
      check_settled "the box has a plain face where an icon would be" "240,240,240" \
        pixel_at "$DIALOG_WIN" 15 28
      check_eq "the text is on standard error while the box is up" "$EXPECTED_STDERR" \
        "$(head -n3 "$DIALOG_OUT")"
    fi
    "$way" "$DIALOG_WIN"
    wait_exit "$DIALOG_PID"
    check_eq "$way closes the box" 0 "$EXIT_CODE"
  else
    fail "$way: the Error box did not map: $(cat "$DIALOG_OUT")"
  fi
done

# Without a display (none set, or one that cannot be reached) the text goes to standard error
# and the call returns at once.
check_eq "no DISPLAY: the text on standard error" "$EXPECTED_STDERR" \
  "$(env -u DISPLAY "$PROBE" --error-box "$REPORT" 2>&1 | head -n3)"
check_eq "an unreachable display: the text on standard error" "$EXPECTED_STDERR" \
  "$(DISPLAY=:4242 "$PROBE" --error-box "$REPORT" 2>&1 | head -n3)"

finish
