#!/usr/bin/env bash
# The run-time's report of a processor fault, through ws_probe: a write through a null pointer
# ends with 216 and an integer division by zero with 200, each after the "Error" box; the
# report names the faulting instruction, which lies inside the probe's function that faults;
# the box stays up past the bound on opening it; and a display that never answers cannot hold
# the process: it ends with the fault's code once that bound has passed.
# Usage: faults_test.sh PATH/TO/ws_probe
PROBE=$1
. "$(dirname "$0")/lib.sh"

# How long the fault filter gives its box to come up.
BOX_START_BOUND=10

start_desktop
# The last check stops the X server; whatever happens, it must go on, or the clean-up would
# wait for it for ever.
trap 'kill -CONT "$DESKTOP_XVFB_PID" 2>/dev/null; e2e_cleanup' EXIT
RUN=0

start_fault() {
  RUN=$((RUN + 1))
  FAULT_OUT="$E2E_TMP/fault-$RUN.out"
  FAULT_ERR="$E2E_TMP/fault-$RUN.err"
  "$PROBE" --fault "$1" >"$FAULT_OUT" 2>"$FAULT_ERR" &
  FAULT_PID=$!
  E2E_PIDS+=("$FAULT_PID")
}

# check_fault_report WHAT CODE SYMBOL: the report on the probe's standard error has the
# run-time error report's form for CODE, with at least one calling frame, and its address (the
# low 32 bits of the instruction's) lies inside the probe's function SYMBOL, whose run-time
# address the probe printed and whose size its symbol table gives.
check_fault_report() {
  local what=$1 code=$2 symbol=$3 lines address i size function offset form=yes
  mapfile -t lines <"$FAULT_ERR"
  address=${lines[0]#"Runtime error $code at \$"}
  if [[ ! "$address" =~ ^[0-9A-F]{8}$ ]] || [ "${#lines[@]}" -lt 4 ] ||
    [ "${lines[1]}" != "  \$$address" ] || [ -n "${lines[-1]}" ]; then
    form=no
  fi
  for ((i = 2; i < ${#lines[@]} - 1; i++)); do
    [[ "${lines[i]}" =~ ^\ \ \$[0-9A-F]{8}$ ]] || form=no
  done
  if [ "$form" == no ]; then
    fail "$what: the report is: $(cat "$FAULT_ERR")"
    return
  fi
  pass "$what: the report of run-time error $code at \$$address"
  size=$(nm -S --defined-only "$PROBE" | awk -v name="$symbol" '$4 == name {print $2}')
  function=$(sed -n 's/^fault function //p' "$FAULT_OUT")
  if [ -z "$size" ] || [ -z "$function" ]; then
    fail "$what: no size of $symbol ($size) or no address of it ($function)"
    return
  fi
  offset=$(((16#$address - 16#$function) & 0xFFFFFFFF))
  if ((offset < 16#$size)); then
    pass "$what: the address lies $offset bytes into $symbol"
  else
    fail "$what: \$$address lies outside $symbol at $function (0x$size bytes)"
  fi
}

# Each fault with the box on the screen: the report, the box, what dismissing it leads to.
#   kind     the probe's fault
#   code     the exit code
#   symbol   the probe's function that faults
#   linger   whether the box is watched past the bound on opening it (yes/no)
while read -r kind code symbol linger; do
  start_fault "$kind"
  if ! box=$(wait_window "$FAULT_PID" Error) || ! wait_for is_viewable "$box"; then
    fail "$kind: no Error box: $(cat "$FAULT_ERR")"
    wait_exit "$FAULT_PID"
    continue
  fi
  pass "$kind: the Error box"
  # The report reaches standard error before the box opens.
  check_fault_report "$kind" "$code" "$symbol"
  if [ "$linger" == yes ]; then
    # Nothing is awaited here: the box must still be there after the bound has run out.
    sleep $((BOX_START_BOUND + 2))
    if ! process_ended "$FAULT_PID" && is_viewable "$box"; then
      pass "$kind: the box is still up after ${BOX_START_BOUND}s"
    else
      fail "$kind: the box was cut short"
    fi
  fi
  xdo windowactivate --sync "$box" key Return
  wait_exit "$FAULT_PID"
  check_eq "$kind: exit code after OK" "$code" "$EXIT_CODE"
done <<'EOF'
null 216 ProbeWriteThroughNull yes
divide 200 ProbeDivideByZero no
EOF

# A display that takes the connection but never answers: the X server stopped. The report is
# on standard error at once, and the process ends with the fault's code after the bound.
kill -STOP "$DESKTOP_XVFB_PID"
start_fault null
PW_E2E_TIMEOUT=$((BOX_START_BOUND + PW_E2E_TIMEOUT)) wait_exit "$FAULT_PID"
kill -CONT "$DESKTOP_XVFB_PID"
check_eq "a display that never answers: exit code" 216 "$EXIT_CODE"
check_fault_report "a display that never answers" 216 ProbeWriteThroughNull

finish
