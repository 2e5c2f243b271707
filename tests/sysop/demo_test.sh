#!/usr/bin/env bash
# The demo, for every record it offers and for "all": exit status 0, nothing
# on standard error, and the outcome the record should give.
set -euo pipefail
program=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp /tmp/demooutXXXX)
err=$(mktemp /tmp/demoerrXXXX)
trap 'rm -f "$out" "$err"' EXIT

expect() {  # record pattern...
  local record=$1
  shift
  DEMO_PROGRAM=$program bash "$root/scripts/demo.sh" $record >"$out" 2>"$err" ||
    { cat "$out" "$err"; echo "demo.sh $record failed" >&2; exit 1; }
  [ ! -s "$err" ] || { cat "$err"; echo "demo.sh $record wrote to standard error" >&2; exit 1; }
  for pattern in "$@"; do
    grep -qF -- "$pattern" "$out" || { cat "$out"; echo "demo.sh $record: no \"$pattern\"" >&2; exit 1; }
  done
  echo "demo.sh $record: as expected"
}

complete="Normal Program Termination..............."
expect "" "=== caller record 2," "$complete" '--- C:\PCB\GEN\20:' "CONFERENCES MAIN,FILES,CHAT"
expect 1 "$complete" '--- C:\PCB\GEN\110:' "CONFERENCES ALL"
expect 2 "$complete" '--- C:\PCB\GEN\20:'
expect 3 "$complete" '--- C:\PCB\GEN\10:' "CONFERENCES MAIN"
expect 4 "$complete" '--- C:\PCB\GEN\50:' "CONFERENCES MAIN,FILES,CHAT,STAFF"
expect 5 "$complete" '--- C:\PCB\GEN\0:'
expect 6 "$complete" '--- C:\PCB\GEN\0:'
expect 0 "Error # 63 " "--- TIERCOPY.ERR:" 'OLDFILE.$$$ is empty'
expect all '--- C:\PCB\GEN\110:' '--- C:\PCB\GEN\50:' \
  'the security directory C:\PCB\GEN\ holds: 0 MEMBER.TXT SUPPORT.TXT SYSOP.TXT VISITOR.TXT'
if [ "$(grep -c "$complete" "$out")" != 6 ]; then cat "$out"; echo "demo.sh all: not six complete runs" >&2; exit 1; fi

status=0
DEMO_PROGRAM=$program bash "$root/scripts/demo.sh" 7 >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "demo.sh 7: status $status, not the usage" >&2; exit 1; }
