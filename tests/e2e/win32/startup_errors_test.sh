#!/usr/bin/env bash
# Exceptions that escape the start-up, under Wine, with the raising-form fixture (its form
# raises while it is created): the platform's error dialog captioned with the application
# title over no visible main window, its text with a full stop only where the message lacks
# one; Cancel or closing it ends with exit code 0 and no further box; OK ends with the "Error"
# box showing the run-time error 217 report and exit code 217; an EAbort shows no dialog, only
# the box, and ends with 217. A second exception while the error dialog is up (the fixture's
# form raising on every paint) halts the program at once with 217.
source "$(dirname "$0")/wine_lib.sh"
FIXTURE="$PW_WIN64_DIR/tests/e2e/fixtures/raising-form.exe"
start_display

# Starts the fixture (with $@ as its arguments) once the windows of its last run are gone, so
# that the dialog found next is the new run's.
start_fixture() {
  wait_windows_gone raising-form.exe
  start_program "$FIXTURE" "$@"
}
# Waits for the error dialog; sets DIALOG and DIALOG_HWND.
wait_dialog() {
  DIALOG=$(driver wait --exe raising-form.exe --class PromptDialog --visible --timeout 90 | tr -d '\r')
  DIALOG_HWND=$(field "$DIALOG" hwnd)
}
# The text of the error dialog's static control, as the driver escapes it.
dialog_text() { driver children "$DIALOG_HWND" | tr -d '\r' | grep class=Static | sed -n 's/.* text=//p'; }
TAIL='\r\rPress Ok to ignore and risk data corruption.\rPress Cancel to kill the program.'

# The "Error" box's report, and OK on it; sets REPORT (empty when no box came).
answer_error_box() {
  local box box_hwnd
  box=$(driver wait --exe raising-form.exe --class '#32770' --text Error --visible --timeout 60 | tr -d '\r')
  box_hwnd=$(field "$box" hwnd)
  REPORT=""
  [ -n "$box_hwnd" ] || return 0
  REPORT=$(driver children "$box_hwnd" | tr -d '\r' | sed -n 's/.* text=//p' | grep 'Runtime error' || true)
  driver post "$box_hwnd" ok
}

# The dialog for "boom": its caption, its text and that no main window shows beneath it.
export RAISING_FORM_RAISE=boom
start_fixture
wait_dialog
check_got "dialog caption is the application title" "$(field "$DIALOG" text)" raising-form
visible_forms=$(driver windows --exe raising-form.exe --class Window --text Form1 --visible | tr -d '\r' | grep -c . || true)
check_got "no visible main window under the dialog" "$visible_forms" 0
children=$(driver children "$DIALOG_HWND" | tr -d '\r')
check_got "dialog buttons" \
  "$(printf '%s\n' "$children" | grep class=Button | sed -n 's/.* text=//p' | tr '\n' '|')" "OK|Cancel|"
check_got "dialog text" "$(dialog_text)" "boom.$TAIL"
# Before Run the application window exists, hidden, titled with the application title.
app=$(driver windows --exe raising-form.exe --class Window --text raising-form | tr -d '\r')
check_got "application window exists before Run" "$(field "$app" text)" raising-form
check_got "application window hidden before the main window shows" "$(field "$app" visible)" 0
driver click "$DIALOG_HWND" Cancel
wait_exit 60
check_got "Cancel: exit code" "$EXIT_CODE" 0

# The dialog's text for the other messages: one that ends with a full stop gets no second one,
# an empty one gets none.
for row in "fullstop|boom." "empty|"; do
  export RAISING_FORM_RAISE=${row%%|*}
  start_fixture
  wait_dialog
  check_got "$RAISING_FORM_RAISE: dialog text" "$(dialog_text)" "${row#*|}$TAIL"
  driver click "$DIALOG_HWND" Cancel
  wait_exit 60
  check_got "$RAISING_FORM_RAISE: Cancel: exit code" "$EXIT_CODE" 0
done

# Closing the dialog counts as Cancel.
export RAISING_FORM_RAISE=boom
start_fixture
wait_dialog
driver post "$DIALOG_HWND" close
wait_exit 60
check_got "closing the dialog: exit code" "$EXIT_CODE" 0

# OK: the orderly end, then the "Error" box with the report, then 217.
start_fixture
wait_dialog
driver click "$DIALOG_HWND" OK
answer_error_box
check_report "OK" 217 "$REPORT"
wait_exit 60
check_got "OK: exit code" "$EXIT_CODE" 217

# EAbort: no dialog at all (one would hold the box back until the wait gives up), only the
# box, then 217.
export RAISING_FORM_RAISE=abort
start_fixture
answer_error_box
check_report "EAbort" 217 "$REPORT"
wait_exit 60
check_got "EAbort: exit code" "$EXIT_CODE" 217

# A second exception while the error dialog is up. The form's first paint raises and its
# dialog shows; a repaint of the form while the dialog is up raises again, which must halt the
# program at once with 217: no second dialog (one would hold the exit back until the wait gives
# up), no "Error" box. The diagnostic log tells the two exceptions apart.
export RAISING_FORM_RAISE=paint
LOG="$WORK/paint.log"
start_fixture "--debug-log=$(winepath_of "$LOG")"
wait_dialog
check_got "paint: the first paint's exception is shown" "$(dialog_text)" "paint 1.$TAIL"
form=$(driver windows --exe raising-form.exe --class Window --text RaisingForm --visible | tr -d '\r')
driver invalidate "$(field "$form" hwnd)"
wait_exit 60
check_got "paint: a repaint under the dialog ends the program with" "$EXIT_CODE" 217
check_got "paint: the second exception halts without a dialog" "$(sed -n 2p "$LOG" | tr -d '\r')" \
  'TApplication.HandleException: Exception "paint 2" while another exception was being handled; halting'
check_got "paint: nothing handled after it" "$(grep -c . "$LOG")" 2

finish
