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
