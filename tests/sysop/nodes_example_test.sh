#!/usr/bin/env bash
# The three nodes of examples/nodes run at the same moment: each writes its
# caller's file into its own security directory, and the shared users file
# is left as it was.
set -euo pipefail
program=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/nodesXXXX)
trap 'rm -rf "$scratch"' EXIT
cp -R "$root/examples/nodes/." "$scratch/"
drive="$scratch/C"

for node in 1 2 3; do
  (cd "$drive/PCB/NODE$node" && TIERCOPY_DRIVE_C="$drive" "$program" </dev/null >OUTPUT) &
done
wait

declare -A level=([1]=20 [2]=10 [3]=50)
for node in 1 2 3; do
  dir="$drive/PCB/NODE$node"
  grep -q "Normal Program Termination" "$dir/OUTPUT" || { cat "$dir/OUTPUT"; echo "node $node did not complete" >&2; exit 1; }
  [ "$(tr -d '\r' <"$dir/OLDFILE.\$\$\$")" = "C:\\PCB\\NODE$node\\SEC\\${level[$node]}" ] ||
    { echo "node $node: OLDFILE.\$\$\$ holds $(cat "$dir/OLDFILE.\$\$\$")" >&2; exit 1; }
  [ "$(cd "$dir/SEC" && echo *)" = "${level[$node]} MEMBER.TXT SUPPORT.TXT SYSOP.TXT VISITOR.TXT" ] ||
    { echo "node $node: its security directory holds $(cd "$dir/SEC" && echo *)" >&2; exit 1; }
  echo "node $node: C:\\PCB\\NODE$node\\SEC\\${level[$node]} written"
done
cmp "$drive/PCB/MAIN/USERS" "$root/examples/nodes/C/PCB/MAIN/USERS"
echo "the shared users file is unchanged"
