# A virtual desktop for one end-to-end test, shared by the X11 and the Wine scripts (sourced,
# not run): an Xvfb that picks a free display number itself (-displayfd), so that tests running
# side by side never race for one, with openbox on it.
#
# desktop_start DIR GEOMETRY starts it, writing the servers' logs into DIR, and sets DISPLAY,
# DESKTOP_XVFB_PID and DESKTOP_WM_PID. It returns only once the window manager manages windows.
# A start that fails at any step (no display announced, no client can connect, openbox exits or
# never takes a window) is reported with what both servers printed, stopped, and tried again on
# a new server; after three failed starts it returns 1.
#
# Safe under set -e: no command here fails outside a condition.

DESKTOP_XVFB_PID=""
DESKTOP_WM_PID=""

# desktop_poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or the time is up.
desktop_poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then return 1; fi
    sleep 0.1
  done
}

desktop_alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
desktop_end() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

# Output is taken whole rather than piped, so that pipefail cannot turn a match into a failure.
desktop_wm_ready() {
  local out
  out=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $out == *"window id"* ]]
}

# openbox sets its check window before it is through its start: a window mapped in between is
# left unmanaged and never shown. A throw-away window that it manages shows that it is ready.
desktop_canary_managed() {
  local id out
  for id in $(xdotool search --name '^pw-e2e-canary$' 2>/dev/null); do
    out=$(xprop -id "$id" WM_STATE 2>/dev/null) && [[ $out == *"window state:"* ]] && return 0
  done
  return 1
}

desktop_try() {
  local dir=$1 geometry=$2 fdfile deadline canary
  fdfile=$(mktemp "$dir/display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$fdfile" 2>"$dir/xvfb.log" &
  DESKTOP_XVFB_PID=$!
  if ! desktop_poll 60 test -s "$fdfile"; then
    echo "Xvfb announced no display"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$fdfile")"
  if ! desktop_poll 30 xprop -root; then
    echo "no client can connect to $DISPLAY"
    return 1
  fi

  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  DESKTOP_WM_PID=$!
  deadline=$((SECONDS + 60))
  until desktop_wm_ready; do
    if ! desktop_alive "$DESKTOP_WM_PID"; then
      echo "openbox ended during its start on $DISPLAY"
      return 1
    fi
    if ((SECONDS >= deadline)); then
      echo "openbox did not start on $DISPLAY"
      return 1
    fi
    sleep 0.1
  done

  # A canary that openbox missed is replaced by another after a few seconds.
  deadline=$((SECONDS + 60))
  while :; do
    xmessage -name pw-e2e-canary -title pw-e2e-canary ready >/dev/null 2>&1 &
    canary=$!
    if desktop_poll 5 desktop_canary_managed; then
      desktop_end "$canary"
      return 0
    fi
    desktop_end "$canary"
    if ((SECONDS >= deadline)) || ! desktop_alive "$DESKTOP_WM_PID"; then
      echo "openbox manages no window on $DISPLAY"
      return 1
    fi
  done
}

desktop_start() {
  local dir=$1 geometry=$2 attempt
  for attempt in 1 2 3; do
    if desktop_try "$dir" "$geometry"; then return 0; fi
    if desktop_alive "$DESKTOP_XVFB_PID"; then
      echo "(Xvfb is still running)"
    else
      echo "(Xvfb has ended)"
    fi
    echo "Xvfb printed:"
    cat "$dir/xvfb.log" 2>/dev/null || true
    echo "openbox printed:"
    cat "$dir/openbox.log" 2>/dev/null || true
    desktop_end "$DESKTOP_WM_PID"
    desktop_end "$DESKTOP_XVFB_PID"
    DESKTOP_WM_PID=""
    DESKTOP_XVFB_PID=""
    : >"$dir/openbox.log"
    echo "desktop start $attempt of 3 failed"
  done
  return 1
}
