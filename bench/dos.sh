#!/usr/bin/env bash
# Benchmarks a logon in a headless DOSBox as a sysop's DOSBox runs it: the
# example node's $$LOGON.BAT with TIERCOPY.EXE, and the same logon through
# TIERCOPY.BAT and tiercopy-bridge. A session runs N logons; the same
# session with N empty lines instead gives DOSBox's own start and end, so
# that (logons - empty) / N is the batch time of one logon. Rows at DOSBox's
# default cycles (auto: 3,000 instructions a millisecond in real mode, so
# there the time is the program's instruction count) and at cycles=max,
# which DOSBox raises over the first second or two of busy work: there both
# sessions first run W logons, so that the N are timed at full speed. Also
# the size of TIERCOPY.EXE. It only reports.
#
#   DOS_LOGONS=20   logons (and empty lines) in one session
#   DOS_WARM=60     logons before them at cycles=max
#   DOS_RUNS=5      sessions per figure; their medians are taken
#   DOS_CYCLES="auto max"   the cycles settings, one row group each
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${DOS_RUNS:-5}
logons=${DOS_LOGONS:-20}
warm=${DOS_WARM:-60}
settings=${DOS_CYCLES:-auto max}
command -v dosbox >/dev/null || { echo; echo "DOS logon: skipped, dosbox is not installed"; exit 0; }
build="$root/build/program"
(cd "$root" && cmake --preset dos >/dev/null && cmake --build --preset dos -j 6 >/dev/null)
exe=$root/build/dos/TIERCOPY.EXE

work=$(mktemp -d /tmp/benchdosXXX)
bridge_pid=
trap '[ -z "$bridge_pid" ] || kill "$bridge_pid" 2>/dev/null; rm -rf "$work"' EXIT
row() { printf '| %-13s | %-58s | %8s | %s\n' "$1" "$2" "$3" "$4"; }

# Median wall time in milliseconds of a DOSBox session whose lines run in C:\PCB\NODE1.
session_ms() {  # cycles drive lines...
  local cycles=$1 drive=$2 times=()
  shift 2
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    bash "$root/scripts/dosbox.sh" -c "$cycles" -m "c=$drive" -w 'C:\PCB\NODE1' -o "$work/y" -p "$exe" -- "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
# N copies of a line.
lines() { local i; for ((i = 0; i < $1; i++)); do printf '%s\n' "$2"; done; }
per_logon() {  # session-ms empty-ms
  awk -v s="$1" -v e="$2" -v n="$logons" 'BEGIN { printf "%.1f", (s - e) / n }'
}
# The per-logon row of a case: its N logons against N empty lines, both
# after the warm-up logons of that setting.
logon_row() {  # cycles drive what
  local cycles=$1 drive=$2 what=$3 before=() logon=() empty=()
  if [ "${cycles%% *}" = max ]; then mapfile -t before < <(lines "$warm" 'CALL $$LOGON.BAT'); fi
  mapfile -t logon < <(lines "$logons" 'CALL $$LOGON.BAT')
  mapfile -t empty < <(lines "$logons" '')
  local without with
  without=$(session_ms "$cycles" "$drive" "${before[@]}" "${empty[@]}")
  with=$(session_ms "$cycles" "$drive" "${before[@]}" "${logon[@]}")
  local note="sessions $with and $without"
  [ ${#before[@]} = 0 ] || note="$note, each after $warm logons"
  row "$cycles" "$what, per logon" "$(per_logon "$with" "$without")" "$note"
}

cp -R "$root/examples/node/C" "$work/exe"
cp -R "$root/examples/node/C" "$work/bridge"
cp "$root/examples/dos/TIERCOPY.BAT" "$work/bridge/PCB/TIERCOPY.BAT"
printf '@ECHO OFF\r\nCALL C:\\PCB\\TIERCOPY\r\n' >"$work/bridge/PCB/NODE1/\$\$LOGON.BAT"
cp -R "$root/examples/node/C" "$work/empty"

echo
code=$((16#$(objdump -h "$exe.elf" | awk '$2 == ".text" { print $3 }')))
echo "TIERCOPY.EXE: $(stat -c %s "$exe") bytes, its code segment $code bytes ($(awk -v c="$code" 'BEGIN { printf "%.3f", c / 65536 }') of 64 KiB)."
echo
echo "A logon in DOSBox: $logons logons in one session less $logons empty lines, per logon;"
echo "medians of $runs sessions each, in milliseconds of wall time."
echo
row "DOSBox cycles" "case" "ms" "note"
row "-------------" "----" "--" "----"
if [ -x "$build/tiercopy-bridge" ]; then
  "$build/tiercopy-bridge" --drive "C=$work/bridge" "$work/bridge/PCB/NODE1" 2>"$work/bridge.log" &
  bridge_pid=$!
  until grep -q serving "$work/bridge.log"; do sleep 0.05; done
fi
for cycles in $settings; do
  mapfile -t empty_lines < <(lines "$logons" '')
  row "$cycles" "a session of $logons empty lines" "$(session_ms "$cycles" "$work/empty" "${empty_lines[@]}")" \
    "DOSBox's own start and end, whole"
  logon_row "$cycles" "$work/exe" "\$\$LOGON.BAT with TIERCOPY.EXE"
  if [ -n "$bridge_pid" ]; then
    logon_row "$cycles" "$work/bridge" "\$\$LOGON.BAT with TIERCOPY.BAT and the bridge"
  else
    row "$cycles" "\$\$LOGON.BAT with TIERCOPY.BAT and the bridge, per logon" "-" "no $build/tiercopy-bridge"
  fi
done
[ -f "$work/exe/PCB/GEN/20" ] && { [ -z "$bridge_pid" ] || [ -f "$work/bridge/PCB/GEN/20" ]; } ||
  echo "(a logon did not write C:\\PCB\\GEN\\20: the figures above are not of complete runs)"
