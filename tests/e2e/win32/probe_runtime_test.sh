#!/usr/bin/env bash
# The run-time's Windows platform hook under Wine: the resource-name comparison, the
# executable's path, the environment, the stack walk, the diagnostic log file (appended,
# created when missing, refused for a missing directory, a directory, a device or a pipe) and
# the console handles, through ws_probe; then the product's own diagnostic log switch and
# environment variable.
source "$(dirname "$0")/wine_lib.sh"
PROBE="$PW_WIN64_DIR/tests/e2e/win32/ws_probe.exe"
start_display

logdir="$WORK/logs"
mkdir -p "$logdir"
printf 'earlier\n' >"$logdir/probe.log"
PROGRAM_ENV=("PW_PROBE_VALUE=two words")
start_program "$PROBE" "--rtl-checks=$(winepath_of "$WORK/rtl.txt")" \
  "--log-dir=$(winepath_of "$logdir")"
wait_exit 90
PROGRAM_ENV=()
check_got "probe exit code" "$EXIT_CODE" 0
get() { tr -d '\r' <"$WORK/rtl.txt" | sed -n "s/^$1=//p"; }
check_got "names equal without regard to case" "$(get compare_case)" 0
check_got "FORMDATA before FORMDATB" "$(get compare_less)" -1
check_got "a prefix sorts first" "$(get compare_prefix)" -1
check_got "a zero byte inside a name is compared" "$(get compare_inner_zero)" -1
check_got "empty names equal" "$(get compare_empty)" 0
case "$(get exe)" in
  *\\ws_probe.exe) pass "executable path $(get exe)" ;;
  *) fail "executable path '$(get exe)'" ;;
esac
check_got "unset variable" "$(get env_unset)" 0
check_got "set variable" "$(get env_set)" "1:two words"
check_got "stack walk finds frames" "$(get backtrace)" 1
check_got "stack walk into no room" "$(get backtrace_zero)" 0
check_got "log in a missing directory refused" "$(get log_missing_dir)" -1
check_got "log naming a directory refused" "$(get log_directory)" -1
for device in NUL nul.txt CON COM1 lpt2.log '\\.\pipe\probe'; do
  check_got "log naming device $device refused" \
    "$(tr -d '\r' <"$WORK/rtl.txt" | grep -F "log_device $device=" | sed 's/.*=//')" -1
done
check_got "log opened twice" "$(get log_open | tr '\n' ' ')" "1 1 "
check_got "log appended to what was there" "$(tr -d '\r' <"$logdir/probe.log" | tr '\n' '|')" \
  "earlier|first|second|"
check_got "console output and error reach the standard handles" \
  "$(grep -c -e '^console output' -e '^console error' "$WORK/program.out")" 2

PROGRAM="$PW_WIN64_DIR/app/picture-window.exe"
TITLE=picture-window
# --debug-log= names the file; it is created when missing.
start_window "$PROGRAM" "--debug-log=$(winepath_of "$logdir/switch.log")"
driver post "$MAIN_HWND" close
wait_exit 60
check_got "with --debug-log: exit code" "$EXIT_CODE" 0
check_got "--debug-log file created" "$([ -f "$logdir/switch.log" ] && echo yes)" yes
# Failing that, the variable named after the executable.
PROGRAM_ENV=("picture-window_debuglog=$(winepath_of "$logdir/env.log")")
start_window "$PROGRAM"
PROGRAM_ENV=()
driver post "$MAIN_HWND" close
wait_exit 60
check_got "with the environment variable: exit code" "$EXIT_CODE" 0
check_got "environment-named log file created" "$([ -f "$logdir/env.log" ] && echo yes)" yes
# A log in a directory that does not exist is ignored: the program runs as usual.
start_window "$PROGRAM" "--debug-log=$(winepath_of "$logdir/missing/x.log")"
driver post "$MAIN_HWND" close
wait_exit 60
check_got "log in a missing directory: exit code" "$EXIT_CODE" 0
check_got "nothing made for the missing directory" "$([ -e "$logdir/missing" ] && echo made || echo none)" none

finish
