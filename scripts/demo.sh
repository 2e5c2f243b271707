#!/usr/bin/env bash
# Builds the program and runs it on a scratch copy of the example node, a
# drive C: folder laid out like a host installation, as its logon batch file
# would: in C:\PCB\NODE1, with TIERCOPY_DRIVE_C naming the folder.
#
#   demo.sh          the caller PCBOARD.SYS names (record 2, level 20)
#   demo.sh N        the caller of user record N, 0 to 6 (see usage below)
#   demo.sh all      records 1 to 6 one after the other on the same node,
#                    each run deleting the file of the one before
#
# DEMO_PROGRAM=path runs that binary instead of building one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat >&2 <<'EOF'
usage: demo.sh [record | all]
  1  ALICE HARBOUR   level 110  gets SYSOP.TXT
  2  MARY MEMBER     level 20   gets MEMBER.TXT (the caller PCBOARD.SYS names)
  3  VICTOR VISITOR  level 10   gets VISITOR.TXT
  4  SAM SUPPORT     level 50   gets SUPPORT.TXT
  5  LOCKED OUT      level 0    gets VISITOR.TXT
  6  no such record: beyond the users file, read as level 0
  0  record 0, which names no caller: the run fails with error 63
EOF
  exit 2
}
case "${1:-}" in
  ""|all|[0-6]) ;;
  *) usage ;;
esac

if [ -n "${DEMO_PROGRAM:-}" ]; then
  program=$DEMO_PROGRAM
else
  bash "$root/scripts/deps.sh"
  build="$root/build/program"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIERCOPY_STATIC=ON -DTIERCOPY_TESTS=OFF >/dev/null
  cmake --build "$build" -j 6 --target tiercopy >/dev/null
  program="$build/tiercopy"
fi

scratch=$(mktemp -d /tmp/demoXXXX)
trap 'rm -rf "$scratch"' EXIT
cp -R "$root/examples/node/." "$scratch/"
drive="$scratch/C"
node="$drive/PCB/NODE1"

# The host folder of a DOS name on drive C:.
host_path() { printf '%s/%s' "$drive" "$(printf '%s' "${1#C:\\}" | tr '\\' '/')"; }

run() {
  local record=$1
  if [ -n "$record" ]; then
    printf "$(printf '\\%03o' "$record")\\000" |
      dd of="$node/PCBOARD.SYS" bs=1 seek=23 conv=notrunc status=none
  fi
  local shown
  shown=$(od -An -tu1 -j23 -N2 "$node/PCBOARD.SYS" | awk '{ print $1 + 256 * $2 }')
  echo "=== caller record $shown, in C:\\PCB\\NODE1 (C: is $drive)"
  # No terminal and no keyboard, as on an unattended node: nothing is cleared
  # and nothing waits for a key.
  (cd "$node" && TIERCOPY_DRIVE_C="$drive" setsid -w "$program" </dev/null | tr -d '\r')
  echo "--- the security directory C:\\PCB\\GEN\\ holds: $(cd "$drive/PCB/GEN" && echo *)"
  local previous=""
  if [ -s "$node/OLDFILE.\$\$\$" ]; then
    previous=$(head -n 1 "$node/OLDFILE.\$\$\$" | tr -d '\r')
    echo "--- OLDFILE.\$\$\$ names $previous"
  else
    echo "--- OLDFILE.\$\$\$ is empty: no security file written yet"
  fi
  if [ -n "$previous" ] && [ -f "$(host_path "$previous")" ]; then
    echo "--- $previous:"
    tr -d '\r' <"$(host_path "$previous")"
  fi
  if [ -f "$node/TIERCOPY.ERR" ]; then
    echo "--- TIERCOPY.ERR:"
    tr -d '\r' <"$node/TIERCOPY.ERR"
  fi
  echo
}

case "${1:-}" in
  all) for record in 1 2 3 4 5 6; do run "$record"; done ;;
  *) run "${1:-}" ;;
esac
