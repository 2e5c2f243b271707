#!/usr/bin/env bash
# Runs every command in the sh blocks of README.md, so that it cannot go
# stale. The install goes to a scratch prefix, the package install is
# simulated, long runs are cut short, and the test command itself (which is
# running this) is passed over, with every command it already ran as one of
# its stages (the file TIERCOPY_STAGES_RAN lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(mktemp -d /tmp/tcprefixXXXX)
log=$(mktemp /tmp/tcreadmeXXXX)
trap 'rm -rf "$prefix" "$log" /tmp/corpus' EXIT

commands=$(awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' README.md |
  sed -E 's/[[:space:]]+#.*$//')
count=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  case "$line" in
    *scripts/test.sh*) echo "  (the test command: running now)"; continue ;;
    *--preset\ fuzz*|*clang++*|*build/fuzz*)
      command -v clang++ >/dev/null || { echo "  skipped, no clang++: $line"; continue; } ;;
  esac
  if [ -n "${TIERCOPY_STAGES_RAN:-}" ] && grep -qxF -- "$line" "$TIERCOPY_STAGES_RAN"; then
    echo "  (a stage of the test command: ran already) $line"
    count=$((count + 1))
    continue
  fi
  # Installing goes to a scratch prefix; the package install is only simulated.
  command=${line/cmake --install build\/package/cmake --install build\/package --prefix $prefix}
  command=${command/apt-get install .\//apt-get install --simulate ./}
  command=${command/-max_total_time=600/-max_total_time=3}
  echo "  \$ $command"
  if ! RUNS=3 IDLE_SECONDS=1 bash -c "$command" >"$log" 2>&1; then
    cat "$log"
    echo "README command failed: $line" >&2
    exit 1
  fi
  count=$((count + 1))
done <<<"$commands"
test -x "$prefix/bin/tiercopy"
echo "README: $count commands ran"
