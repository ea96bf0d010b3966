# The counted checks of the end-to-end scripts (sourced, not run): each check prints "ok: …" or
# "FAILED: …", and finish prints the counts and fails when any check failed.

E2E_PASSES=0
E2E_FAILURES=0

pass() {
  E2E_PASSES=$((E2E_PASSES + 1))
  echo "ok: $*"
}
fail() {
  E2E_FAILURES=$((E2E_FAILURES + 1))
  echo "FAILED: $*"
}
# check_eq DESCRIPTION EXPECTED ACTUAL
check_eq() {
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}
finish() {
  echo "$E2E_PASSES passed, $E2E_FAILURES failed"
  [ "$E2E_FAILURES" -eq 0 ]
}

# A place or size that a window manager has acted on is read once it has settled: the same value
# seen over E2E_SETTLE_US (half a second) of reads, which a frame still moving does not give.
# Every wait is bounded by PW_E2E_TIMEOUT seconds (30 when not set).
E2E_SETTLE_US=500000
E2E_LAST_VALUE=""

# settle_until EXPECTED COMMAND...: runs COMMAND (which prints a value) every 0.1 s until its
# value is EXPECTED and has stayed so over the span; an empty EXPECTED takes any value that
# stays. E2E_LAST_VALUE is the last value read; fails when the deadline passes first.
settle_until() {
  local expected=$1 value now since deadline
  shift
  now=${EPOCHREALTIME/./}
  deadline=$((now + ${PW_E2E_TIMEOUT:-30} * 1000000))
  E2E_LAST_VALUE=$("$@" 2>/dev/null) || true
  since=$now
  while :; do
    sleep 0.1
    value=$("$@" 2>/dev/null) || true
    now=${EPOCHREALTIME/./}
    if [ "$value" != "$E2E_LAST_VALUE" ]; then
      E2E_LAST_VALUE=$value
      since=$now
    elif ((now - since >= E2E_SETTLE_US)) && { [ -z "$expected" ] || [ "$value" == "$expected" ]; }
    then
      return 0
    fi
    ((now < deadline)) || return 1
  done
}
# settled COMMAND...: prints COMMAND's value once it has settled (the last one read when it
# never does, and then fails).
settled() {
  local status=0
  settle_until "" "$@" || status=$?
  echo "$E2E_LAST_VALUE"
  return "$status"
}
# check_settled DESCRIPTION EXPECTED COMMAND...: the value settles on EXPECTED.
check_settled() {
  local what=$1 expected=$2
  shift 2
  if settle_until "$expected" "$@"; then
    pass "$what"
  else
    fail "$what: expected [$expected], got [$E2E_LAST_VALUE] (still not settled on it after" \
      "${PW_E2E_TIMEOUT:-30} s)"
  fi
}
