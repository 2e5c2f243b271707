#!/usr/bin/env bash
# The logrotate example on a node's log: the old log is renamed untouched,
# and the next failed run starts a new TIERCOPY.ERR of its own, in CR LF.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
program=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v logrotate >/dev/null || { echo "logrotate is not installed (apt-get install logrotate)" >&2; exit 1; }
scratch=$(mktemp -d /tmp/rotateXXXX)
trap 'rm -rf "$scratch"' EXIT
cp -R "$root/examples/node/." "$scratch/"
node="$scratch/C/PCB/NODE1"
sed "s|/srv/bbs|$scratch|" "$root/examples/logrotate/tiercopy" >"$scratch/logrotate.conf"

fail_once() {  # a run with no caller: error 63, one log entry
  set_caller "$node/PCBOARD.SYS" 0
  (cd "$node" && TIERCOPY_DRIVE_C="$scratch/C" "$program" </dev/null >/dev/null)
}
fail_once
fail_once
cp "$node/TIERCOPY.ERR" "$scratch/before"
[ "$(wc -c <"$scratch/before")" = 276 ] || { echo "two entries should be 276 bytes" >&2; exit 1; }

logrotate --state "$scratch/state" --force "$scratch/logrotate.conf"
cmp "$scratch/before" "$node/TIERCOPY.ERR.1"
[ ! -e "$node/TIERCOPY.ERR" ] || { echo "logrotate left a TIERCOPY.ERR" >&2; exit 1; }

fail_once
[ "$(wc -c <"$node/TIERCOPY.ERR")" = 138 ] || { echo "the new log is not one entry" >&2; exit 1; }
[ "$(tr -cd '\n' <"$node/TIERCOPY.ERR" | wc -c)" = 3 ] && [ "$(tr -cd '\r' <"$node/TIERCOPY.ERR" | wc -c)" = 3 ] ||
  { echo "the new log's lines do not end in CR LF" >&2; exit 1; }
echo "rotated: the old log kept as TIERCOPY.ERR.1, the next run began a new one"
