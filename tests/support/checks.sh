# The checks of the shell tests: each says ok or FAIL, and finish fails the
# test when any failed.
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # description command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

set_caller() {  # file record: the caller's users record, as the host writes it into PCBOARD.SYS at a logon
  printf "$(printf '\\%03o\\%03o' $(($2 & 255)) $(($2 >> 8)))" | dd of="$1" bs=1 seek=23 conv=notrunc status=none
}
