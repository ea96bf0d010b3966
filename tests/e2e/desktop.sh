# A virtual desktop for one end-to-end test, shared by the X11 and the Wine scripts (sourced,
# not run): an Xvfb that picks a free display number itself (-displayfd), so that tests running
# side by side never race for one, with openbox on it.
#
# desktop_start DIR GEOMETRY starts it, writing the servers' logs into DIR, and sets DISPLAY,
# DESKTOP_XVFB_PID and DESKTOP_WM_PID. It returns only once the window manager manages windows.
# A start that fails at any step (no display announced, no client can connect, openbox exits or
# never takes a window) is reported with its cause and what both servers printed, stopped, and
# tried again on a new server; after three failed starts it returns 1.
#
# Xvfb runs with -noreset. A server resets when its last client leaves, and the reset drops
# every connection that is still being set up: openbox connecting while a readiness check
# disconnects was refused ("Failed to open the display"), now and then, on a busy machine.
# -audit 4 makes it print each client that connects and leaves, which a failed start shows.
#
# openbox runs with the installed stock configuration (its key and mouse bindings are what the
# tests use: Alt+F4, Alt+Space, the close button), copied into a private config folder with its
# iconify animation turned off: while the animation runs, a restored frame travels up from the
# bottom of the screen, and a place read then is not the window's.
#
# Safe under set -e: no command here fails outside a condition.

DESKTOP_XVFB_PID=""
DESKTOP_WM_PID=""
DESKTOP_NUMBER=""
DESKTOP_STEP=""
DESKTOP_STOCK_RC=/etc/xdg/openbox/rc.xml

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

# Writes openbox's configuration into DIR/openbox-config/openbox/rc.xml: the stock file with
# animateIconify set to no, which must then appear exactly once.
desktop_wm_config() {
  local rc=$1/openbox-config/openbox/rc.xml
  mkdir -p "${rc%/*}" &&
    sed 's|<animateIconify>[^<]*</animateIconify>|<animateIconify>no</animateIconify>|' \
      "$DESKTOP_STOCK_RC" >"$rc" 2>/dev/null &&
    [ "$(grep -c '<animateIconify>' "$rc")" == 1 ] &&
    grep -q '<animateIconify>no</animateIconify>' "$rc"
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

# Who listens on socket PATH of our display, from /proc: "ours" when our Xvfb does (whoever
# else may too), else "another process" or "nobody".
desktop_listener() {
  local inodes inode owner=nobody
  inodes=$(find "/proc/$DESKTOP_XVFB_PID/fd" -lname 'socket:*' -printf '%l ' 2>/dev/null |
    sed 's/[^0-9 ]//g') || true
  inodes=" $inodes "
  for inode in $(awk -v p="$1" '$8 == p && $4 == "00010000" {print $7}' /proc/net/unix); do
    if [[ $inodes == *" $inode "* ]]; then
      owner=ours
    elif [ "$owner" == nobody ]; then
      owner="another process"
    fi
  done
  echo "$owner"
}

# Whether Xvfb's audit log (DIR/xvfb.log) shows a client that left before it was ever
# connected: the server dropped a connection that was still being set up, as a reset does. The
# server writes a message that repeats the one before as "last message repeated N times".
desktop_dropped_setup() {
  awk 'function event() {
      if (kind == "connected") up[id] = 1
      else if (!(id in up)) dropped = 1
      else delete up[id]
    }
    match($0, /client [0-9]+ (dis)?connected/) {
      split(substr($0, RSTART, RLENGTH), word, " ")
      id = word[2]
      kind = word[3]
      event()
      next
    }
    match($0, /last message repeated [0-9]+ times/) {
      split(substr($0, RSTART, RLENGTH), word, " ")
      for (i = 0; i < word[4] && id != ""; i++) event()
      next
    }
    { id = "" }
    END { exit !dropped }' "$1/xvfb.log" 2>/dev/null
}

# Why the start in DIR that just failed did. Ours: the display that the clients reached was not
# our server's alone, on its abstract socket (which clients try first) or its socket file, or
# the server dropped a connection being set up. Not ours: our server held the display and took
# every client, so one of the two servers failed by itself, or the machine was too slow for the
# deadlines.
desktop_cause() {
  local abstract file
  if ! desktop_alive "$DESKTOP_XVFB_PID"; then
    echo "not ours: Xvfb ended by itself"
  elif [ -z "$DESKTOP_NUMBER" ]; then
    echo "not ours: Xvfb is running but announced no display"
  else
    abstract=$(desktop_listener "@/tmp/.X11-unix/X$DESKTOP_NUMBER")
    file=$(desktop_listener "/tmp/.X11-unix/X$DESKTOP_NUMBER")
    [ -S "/tmp/.X11-unix/X$DESKTOP_NUMBER" ] || file="$file, but the file itself is gone"
    if [ "$abstract" != ours ] || [ "$file" != ours ]; then
      echo "ours: $DISPLAY was not our Xvfb's alone: abstract socket $abstract, socket file $file"
    elif desktop_dropped_setup "$1"; then
      echo "ours: Xvfb dropped a client's connection while it was being set up"
    else
      echo "not ours: our Xvfb held $DISPLAY and took every client"
    fi
  fi
}

# Sets DESKTOP_STEP to the step that failed.
desktop_try() {
  local dir=$1 geometry=$2 fdfile deadline canary
  fdfile=$(mktemp "$dir/display.XXXXXX")
  DESKTOP_NUMBER=""
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset -audit 4 3>"$fdfile" \
    2>"$dir/xvfb.log" &
  DESKTOP_XVFB_PID=$!
  if ! desktop_poll 60 test -s "$fdfile"; then
    DESKTOP_STEP="Xvfb announced no display"
    return 1
  fi
  DESKTOP_NUMBER=$(head -n1 "$fdfile")
  export DISPLAY=":$DESKTOP_NUMBER"
  if ! desktop_poll 30 xprop -root; then
    DESKTOP_STEP="no client can connect to $DISPLAY"
    return 1
  fi

  XDG_CONFIG_HOME="$dir/openbox-config" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  DESKTOP_WM_PID=$!
  deadline=$((SECONDS + 60))
  until desktop_wm_ready; do
    if ! desktop_alive "$DESKTOP_WM_PID"; then
      DESKTOP_STEP="openbox ended during its start on $DISPLAY"
      return 1
    fi
    if ((SECONDS >= deadline)); then
      DESKTOP_STEP="openbox did not start on $DISPLAY"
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
      DESKTOP_STEP="openbox manages no window on $DISPLAY"
      return 1
    fi
  done
}

desktop_start() {
  local dir=$1 geometry=$2 attempt cause
  if ! desktop_wm_config "$dir"; then
    echo "cannot make openbox's configuration from $DESKTOP_STOCK_RC with animateIconify off"
    return 1
  fi
  for attempt in 1 2 3; do
    if desktop_try "$dir" "$geometry"; then return 0; fi
    cause=$(desktop_cause "$dir")
    echo "Xvfb printed:"
    cat "$dir/xvfb.log" 2>/dev/null || true
    echo "openbox printed:"
    cat "$dir/openbox.log" 2>/dev/null || true
    desktop_end "$DESKTOP_WM_PID"
    desktop_end "$DESKTOP_XVFB_PID"
    DESKTOP_WM_PID=""
    DESKTOP_XVFB_PID=""
    : >"$dir/openbox.log"
    echo "desktop start $attempt of 3 failed: $DESKTOP_STEP; cause: $cause"
  done
  return 1
}
