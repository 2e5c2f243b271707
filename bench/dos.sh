#!/usr/bin/env bash
# Benchmarks a logon in a headless DOSBox: the example node's $$LOGON.BAT
# with TIERCOPY.EXE, the same logon through TIERCOPY.BAT and tiercopy-bridge,
# and DOSBox running an empty batch (the cost of DOSBox itself). Wall times
# of whole DOSBox sessions, start-up included. It only reports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${DOS_RUNS:-7}
command -v dosbox >/dev/null || { echo; echo "DOS logon: skipped, dosbox is not installed"; exit 0; }
build="$root/build/program"
(cd "$root" && cmake --preset dos >/dev/null && cmake --build --preset dos -j 6 >/dev/null)
exe=$root/build/dos/TIERCOPY.EXE

work=$(mktemp -d /tmp/benchdosXXX)
bridge_pid=
trap '[ -z "$bridge_pid" ] || kill "$bridge_pid" 2>/dev/null; rm -rf "$work"' EXIT
row() { printf '| %-52s | %12s | %s\n' "$1" "$2" "$3"; }

# Median wall time in milliseconds of a DOSBox session, its lines run in C:\PCB\NODE1.
session_ms() {  # drive lines...
  local drive=$1 times=()
  shift
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    bash "$root/scripts/dosbox.sh" -m "c=$drive" -w 'C:\PCB\NODE1' -o "$work/y" -p "$exe" -- "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

cp -R "$root/examples/node/C" "$work/exe"
cp -R "$root/examples/node/C" "$work/bridge"
cp "$root/examples/dos/TIERCOPY.BAT" "$work/bridge/PCB/TIERCOPY.BAT"
printf '@ECHO OFF\r\nCALL C:\\PCB\\TIERCOPY\r\n' >"$work/bridge/PCB/NODE1/\$\$LOGON.BAT"
cp -R "$root/examples/node/C" "$work/empty"

echo
echo "A logon in DOSBox: medians of $runs whole DOSBox sessions, in milliseconds."
echo
row "case" "median ms" "note"
row "----" "---------" "----"
empty=$(session_ms "$work/empty" 'REM nothing')
row "DOSBox running an empty batch" "$empty" "DOSBox's own start and end"
with_exe=$(session_ms "$work/exe" 'CALL $$LOGON.BAT')
row "\$\$LOGON.BAT with TIERCOPY.EXE" "$with_exe" "+$((with_exe - empty)) over the empty batch"
if [ -x "$build/tiercopy-bridge" ]; then
  "$build/tiercopy-bridge" --drive "C=$work/bridge" "$work/bridge/PCB/NODE1" 2>"$work/bridge.log" &
  bridge_pid=$!
  until grep -q serving "$work/bridge.log"; do sleep 0.05; done
  with_bridge=$(session_ms "$work/bridge" 'CALL $$LOGON.BAT')
  row "\$\$LOGON.BAT with TIERCOPY.BAT and tiercopy-bridge" "$with_bridge" "+$((with_bridge - empty)) over the empty batch"
  kill "$bridge_pid"
  wait "$bridge_pid" 2>/dev/null || true
  bridge_pid=
else
  row "\$\$LOGON.BAT with TIERCOPY.BAT and tiercopy-bridge" "-" "no $build/tiercopy-bridge"
fi
[ -f "$work/exe/PCB/GEN/20" ] && [ -f "$work/bridge/PCB/GEN/20" ] ||
  echo "(a logon did not write C:\\PCB\\GEN\\20: the figures above are not of complete runs)"
