#!/usr/bin/env bash
# Exceptions that escape the start-up, through the fixture whose form raises while it is
# created: the error dialog over no visible main window; OK leads to the "Error" box with the
# run-time error report and exit code 217; Cancel and the dialog's close box end with 0 and no
# box; an abort shows no dialog, then the box, then 217. Without an exception the fixture's
# form shows and closing it ends with 0. A second exception while the error dialog is up (the
# fixture's form raising on every paint) halts the program at once with 217.
# Usage: startup_errors_test.sh PATH/TO/raising-form
FIXTURE=$1
. "$(dirname "$0")/lib.sh"

TITLE=$(basename "$FIXTURE")
start_desktop
RUN=0

# Starts the fixture raising as $1 says, with the rest as its arguments.
start_fixture() {
  RUN=$((RUN + 1))
  FIXTURE_ERR="$E2E_TMP/fixture-$RUN.err"
  RAISING_FORM_RAISE=$1 "$FIXTURE" "${@:2}" >/dev/null 2>"$FIXTURE_ERR" &
  FIXTURE_PID=$!
  E2E_PIDS+=("$FIXTURE_PID")
}
# The process's windows that are on the screen, one id a line.
visible_windows() { xdotool search --all --pid "$1" --onlyvisible --name '' 2>/dev/null; }
report_started() { grep -q '^Runtime error 217 at \$[0-9A-F]\{8\}$' "$FIXTURE_ERR"; }

# The error dialog, then what its answer leads to.
#   answer   how the dialog is answered
#   box      whether the "Error" box must follow (yes/no)
#   code     the exit code
while read -r answer box code; do
  start_fixture boom
  if ! dialog=$(wait_window "$FIXTURE_PID" "$TITLE") || ! wait_for is_viewable "$dialog"; then
    fail "$answer: no error dialog captioned $TITLE"
    continue
  fi
  check_eq "$answer: the dialog is a dialog window" \
    "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG" \
    "$(prop_raw "$dialog" _NET_WM_WINDOW_TYPE)"
  check_eq "$answer: the dialog is the only window on the screen" "$dialog" \
    "$(visible_windows "$FIXTURE_PID")"
  case $answer in
    ok_return) xdo windowactivate --sync "$dialog" key Return ;;
    cancel_escape) xdo windowactivate --sync "$dialog" key Escape ;;
    cancel_close_box) wmctrl -i -c "$dialog" ;;
  esac
  if [ "$box" == yes ]; then
    if errbox=$(wait_window "$FIXTURE_PID" Error) && wait_for is_viewable "$errbox"; then
      pass "$answer: the Error box follows"
      wait_for report_started && pass "$answer: the report begins 'Runtime error 217 at \$'" ||
        fail "$answer: the report is: $(cat "$FIXTURE_ERR")"
      xdo windowactivate --sync "$errbox" key Return
    else
      fail "$answer: no Error box"
    fi
  fi
  wait_exit "$FIXTURE_PID"
  check_eq "$answer: exit code" "$code" "$EXIT_CODE"
  if [ "$box" == no ]; then
    check_eq "$answer: no Error box text" "" "$(cat "$FIXTURE_ERR")"
  fi
done <<'EOF'
ok_return yes 217
cancel_escape no 0
cancel_close_box no 0
EOF

# An abort during the start-up: no dialog, the box with the report, then 217.
start_fixture abort
if errbox=$(wait_window "$FIXTURE_PID" Error) && wait_for is_viewable "$errbox"; then
  pass "abort: the Error box"
  check_eq "abort: no error dialog before or beside it" "$errbox" \
    "$(visible_windows "$FIXTURE_PID")"
  report_started && pass "abort: the report begins 'Runtime error 217 at \$'" ||
    fail "abort: the report is: $(cat "$FIXTURE_ERR")"
  xdo windowactivate --sync "$errbox" key Return
else
  fail "abort: no Error box"
fi
wait_exit "$FIXTURE_PID"
check_eq "abort: exit code" 217 "$EXIT_CODE"

# No exception: the form shows and closing it ends the fixture with 0.
start_fixture none
if wait_for find_managed_window "$FIXTURE_PID" && form=$(find_managed_window "$FIXTURE_PID") &&
  wait_for is_viewable "$form"; then
  wmctrl -i -c "$form"
  wait_exit "$FIXTURE_PID"
  check_eq "no exception: closing ends with 0" 0 "$EXIT_CODE"
  check_eq "no exception: no Error box text" "" "$(cat "$FIXTURE_ERR")"
else
  fail "no exception: the form did not show: $(xdotool search --pid "$FIXTURE_PID" --name '')"
fi

# A second exception while the error dialog is up. The form's first paint raises and its
# dialog shows; a repaint of the form while the dialog is up raises again, which must halt the
# program at once with 217: no second dialog, no "Error" box. The diagnostic log tells the two
# exceptions apart.
LOG="$E2E_TMP/paint.log"
start_fixture paint "--debug-log=$LOG"
if dialog=$(wait_window "$FIXTURE_PID" "$TITLE") && wait_for is_viewable "$dialog" &&
  form=$(find_window "$FIXTURE_PID" RaisingForm); then
  check_eq "paint: the first paint's exception is shown" \
    "TApplication.HandleException: Exception \"paint 1\"" "$(cat "$LOG")"
  # Growing the form exposes all of it (its contents are forgotten on every resize).
  read -r _ _ w h < <(client_geometry "$form")
  xdotool windowsize "$form" $((w + 40)) $((h + 40))
  wait_exit "$FIXTURE_PID"
  check_eq "paint: a repaint under the dialog ends the program with" 217 "$EXIT_CODE"
  check_eq "paint: the second exception halts without a dialog" \
    "TApplication.HandleException: Exception \"paint 2\" while another exception was being handled; halting" \
    "$(sed -n 2p "$LOG")"
  check_eq "paint: nothing handled after it" 2 "$(grep -c . "$LOG")"
  check_eq "paint: no Error box text" "" "$(cat "$FIXTURE_ERR")"
else
  fail "paint: no error dialog over the form: $(cat "$FIXTURE_ERR")"
fi

finish
