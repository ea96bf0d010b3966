#!/usr/bin/env bash
# The binding's prompt dialog and the run-time's "Error" box under Wine, through ws_probe: the
# dialog's caption, icon, text and buttons, each way of answering it (Return, Escape, the
# buttons, closing), and the fault filter's report for an access violation and a division by
# zero.
source "$(dirname "$0")/wine_lib.sh"
PROBE="$PW_WIN64_DIR/tests/e2e/win32/ws_probe.exe"
start_display
btnface=$(button_face)

# Starts the probe's prompt dialog and waits for it; sets DIALOG (the driver line).
start_prompt() {
  start_program "$PROBE" --prompt
  DIALOG=$(driver wait --exe ws_probe.exe --class PromptDialog --visible --timeout 90 | tr -d '\r')
  DIALOG_HWND=$(field "$DIALOG" hwnd)
  [ -n "$DIALOG_HWND" ] || { fail "the prompt dialog did not appear"; exit 1; }
}

start_prompt
check_got "dialog caption" "$(field "$DIALOG" text)" ws_probe
children=$(driver children "$DIALOG_HWND" | tr -d '\r')
check_got "dialog buttons" \
  "$(printf '%s\n' "$children" | grep class=Button | sed -n 's/.* text=//p' | tr '\n' '|')" "OK|Cancel|"
check_got "dialog text with its carriage returns" \
  "$(printf '%s\n' "$children" | grep class=Static | sed -n 's/.* text=//p')" \
  'Something failed.\r\rPress Ok to go on.\rPress Cancel to stop.'
# BS_DEFPUSHBUTTON is 1 in the low bits of a button's style.
ok_style=$(field "$(printf '%s\n' "$children" | grep ' text=OK$')" style)
check_got "OK is the default button" "$((ok_style & 0xF))" 1
# The error icon is drawn in the dialog's top-left corner; the rest of the margin is plain.
size=$(driver capture "$DIALOG_HWND" "$(winepath_of "$WORK/dialog.rgba")" | tr -d '\r')
w=$(field "$size" width)
h=$(field "$size" height)
icon=$("$PW_RGBA_COMPARE" differs "$WORK/dialog.rgba" "$w" "$h" 12 12 44 44 "$btnface")
margin=$("$PW_RGBA_COMPARE" differs "$WORK/dialog.rgba" "$w" "$h" 0 0 "$w" 10 "$btnface")
if [ "$icon" -gt 200 ]; then pass "icon drawn ($icon pixels)"; else fail "no icon drawn ($icon pixels)"; fi
check_got "top margin plain" "$margin" 0
# Text drawn right of the icon, in at least three lines (the CR line breaks).
rows=0
for y in $(seq 12 2 80); do
  n=$("$PW_RGBA_COMPARE" differs "$WORK/dialog.rgba" "$w" "$h" 56 "$y" "$w" $((y + 1)) "$btnface")
  [ "$n" -gt 0 ] && rows=$((rows + 1))
done
if [ "$rows" -ge 6 ]; then pass "text drawn in several lines ($rows rows)"; else fail "text rows: $rows"; fi
driver post "$DIALOG_HWND" return
wait_exit 60
check_got "Return answers OK (exit code 1)" "$EXIT_CODE" 1

for answer in "escape 2 Escape answers Cancel" "close 2 closing answers Cancel"; do
  set -- $answer
  start_prompt
  driver post "$DIALOG_HWND" "$1"
  wait_exit 60
  check_got "$3 $4 $5 (exit code $2)" "$EXIT_CODE" "$2"
done
for answer in "OK 1" "Cancel 2"; do
  set -- $answer
  start_prompt
  driver click "$DIALOG_HWND" "$1"
  wait_exit 60
  check_got "the $1 button (exit code $2)" "$EXIT_CODE" "$2"
done

# A processor fault is not resumed: the run-time error report in the "Error" box, then the
# fault's exit code.
for fault in "--fault 216" "--divide 200"; do
  set -- $fault
  start_program "$PROBE" "$1"
  box=$(driver wait --exe ws_probe.exe --text Error --visible --timeout 90 | tr -d '\r')
  box_hwnd=$(field "$box" hwnd)
  if [ -z "$box_hwnd" ]; then
    fail "$1: no Error box"
    wait_exit 30
    continue
  fi
  report=$(driver children "$box_hwnd" | tr -d '\r' | sed -n 's/.* text=//p' | grep 'Runtime error' || true)
  check_report "$1" "$2" "$report"
  # The box has only OK and no icon: no static control holds an icon (SS_ICON = 3).
  buttons=$(driver children "$box_hwnd" | tr -d '\r' | grep 'class=Button' | sed -n 's/.* text=//p' | tr '\n' '|')
  check_got "$1: Error box buttons" "$buttons" "OK|"
  # No icon: Wine keeps an icon control in every box, which must hold none (SS_ICON = 3).
  icons=""
  while read -r child; do
    [ -z "$child" ] && continue
    [ $(($(field "$child" style) & 0x1F)) -eq 3 ] || continue
    icons+="$(driver icon "$(field "$child" hwnd)" | tr -d '\r') "
  done < <(driver children "$box_hwnd" | tr -d '\r' | grep 'class=Static')
  case "$icons" in
    *icon=0x[1-9a-f]*) fail "$1: the Error box shows an icon ($icons)" ;;
    *) pass "$1: the Error box shows no icon" ;;
  esac
  driver post "$box_hwnd" ok
  wait_exit 60
  check_got "$1: exit code" "$EXIT_CODE" "$2"
done

finish
