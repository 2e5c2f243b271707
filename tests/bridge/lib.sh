# Shared by the bridge's shell tests: an installation laid out as on a real
# host, the bridge started and stopped, headless DOSBox, and checks.
# Sourced with BRIDGE (the tiercopy-bridge binary), TIERCOPY (the program) and
# SOURCE (the source tree) set by ctest.
set -euo pipefail

work=$(mktemp -d /tmp/tcbrXXXXXX)
bridge_pid=
cleanup() {
  if [ -n "$bridge_pid" ]; then kill -KILL "$bridge_pid" 2>/dev/null || true; fi
  if [ -f "$work/run.pids" ]; then
    while read -r pid; do kill -KILL "$pid" 2>/dev/null || true; done <"$work/run.pids"
  fi
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

need_dosbox() {
  if ! command -v dosbox >/dev/null; then
    echo "SKIPPED: dosbox is not installed (bash scripts/deps.sh tests installs it)"
    exit 77
  fi
}

crlf() { printf '%s\r\n' "$@"; }

# Drive C: as the emulator mounts it: templates in PCB\GEN, the users file in
# PCB\MAIN, TIERCOPY.BAT in PCB.
make_drive() {  # dir
  mkdir -p "$1/PCB/GEN" "$1/PCB/MAIN"
  cp "$SOURCE"/examples/node/C/PCB/GEN/*.TXT "$1/PCB/GEN/"
  cp "$SOURCE/examples/node/C/PCB/MAIN/USERS" "$1/PCB/MAIN/USERS"
  cp "$SOURCE/examples/dos/TIERCOPY.BAT" "$1/PCB/TIERCOPY.BAT"
}

# A node directory under the drive: PCBOARD.DAT naming C:\PCB\GEN\ and
# C:\PCB\MAIN\USERS, the caller's record in PCBOARD.SYS, the example
# TIERCOPY.CFG, and a $$LOGON.BAT that calls TIERCOPY.BAT with what it shows
# going to C:\<name>.TXT, outside the node.
make_node() {  # drive name record
  local node="$1/PCB/$2"
  mkdir -p "$node"
  awk 'NR == 25 { printf "C:\\PCB\\GEN\\\r\n"; next }
       NR == 29 { printf "C:\\PCB\\MAIN\\USERS\r\n"; next }
       { print }' "$SOURCE/examples/node/C/PCB/NODE1/PCBOARD.DAT" > "$node/PCBOARD.DAT"
  cp "$SOURCE/examples/node/C/PCB/NODE1/PCBOARD.SYS" "$node/PCBOARD.SYS"
  set_caller "$node/PCBOARD.SYS" "$3"
  cp "$SOURCE/examples/node/C/PCB/NODE1/TIERCOPY.CFG" "$node/TIERCOPY.CFG"
  crlf '@ECHO OFF' "SET TCSHOW=C:\\$2.TXT" 'CALL C:\PCB\TIERCOPY' > "$node/\$\$LOGON.BAT"
}

# Programs to run in the program's place: the real one, each run counted by
# its directory in $work/runs; the gated one waits for $work/gate first,
# which keeps a run in progress for as long as a test needs.
make_counted_program() {
  cat >"$work/tiercopy-counted" <<SCRIPT
#!/bin/sh
pwd -P >>"$work/runs"
exec "$TIERCOPY"
SCRIPT
  chmod +x "$work/tiercopy-counted"
  echo "$work/tiercopy-counted"
}
make_gated_program() {
  cat >"$work/tiercopy-gated" <<SCRIPT
#!/bin/sh
pwd -P >>"$work/runs"
echo \$\$ >>"$work/run.pids"
while [ ! -e "$work/gate" ]; do sleep 0.02 >/dev/null 2>&1; done
exec "$TIERCOPY"
SCRIPT
  chmod +x "$work/tiercopy-gated"
  echo "$work/tiercopy-gated"
}
runs_in() { if [ -f "$work/runs" ]; then grep -cxF -- "$1" "$work/runs" || true; else echo 0; fi; }
log_lines() { grep -cF -- "$1" "${BRIDGE_LOG:-$work/bridge.log}" 2>/dev/null || true; }

# Starts the bridge with its log in $work/bridge.log (or $BRIDGE_LOG).
start_bridge() {  # args...
  local log=${BRIDGE_LOG:-$work/bridge.log}
  local earlier
  earlier=$(grep -c "tiercopy-bridge: serving" "$log" 2>/dev/null || true)
  "$BRIDGE" --program "${BRIDGE_PROGRAM:-$TIERCOPY}" "$@" 2>>"$log" &
  bridge_pid=$!
  local turns=0
  until [ "$(grep -c "tiercopy-bridge: serving" "$log" 2>/dev/null || true)" -gt "${earlier:-0}" ]; do
    turns=$((turns + 1))
    [ $turns -le 100 ] || { fail "the bridge did not start: $(cat "$log")"; return; }
    sleep 0.1
  done
}
stop_bridge() {  # signal: stops it and waits; the exit status is left in $bridge_status
  kill "-${1:-TERM}" "$bridge_pid"
  bridge_status=0
  wait "$bridge_pid" || bridge_status=$?
  bridge_pid=
}

# Waits up to ten seconds (in tenths) for a file, or for a text in a file.
wait_for_file() {  # path
  local turns=0
  while [ ! -e "$1" ]; do
    turns=$((turns + 1))
    [ $turns -le 100 ] || return 1
    sleep 0.1
  done
}
wait_for_text() {  # file text
  local turns=0
  while ! grep -qF -- "$2" "$1" 2>/dev/null; do
    turns=$((turns + 1))
    [ $turns -le 100 ] || return 1
    sleep 0.1
  done
}
wait_for_gone() {  # path
  local turns=0
  while [ -e "$1" ]; do
    turns=$((turns + 1))
    [ $turns -le 100 ] || return 1
    sleep 0.1
  done
}

# Headless DOSBox that mounts the drive, enters the node directory and runs
# its $$LOGON.BAT. (A batch run without CALL would never return to the
# commands after it, and -exit alone does not end DOSBox 0.74 here.)
run_logon() {  # drive node
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -noconsole \
    -c "mount c \"$1\"" -c "c:" -c "cd \\PCB\\$2" -c "CALL \$\$LOGON.BAT" -c "exit" \
    >"$work/dosbox-$2.log" 2>&1
}

# What TIERCOPY.BAT does on the DOS side: clear the last answer, ask, wait.
ask() {  # node [content]
  rm -f "$1/TIERCOPY.DON" "$1/TIERCOPY.OUT"
  echo "${2:-request}" >"$1/TIERCOPY.REQ"
}
answered() {  # node
  wait_for_file "$1/TIERCOPY.DON" && lacks "$1/TIERCOPY.REQ" && lacks "$1/TIERCOPY.RUN"
}

# Every file below a directory with its checksum, for "nothing else changed".
snapshot() {  # dir
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum)
}

same_file() { cmp -s "$1" "$2"; }
has_line() { tr -d '\r' <"$1" | grep -qxF -- "$2"; }
lacks() { [ ! -e "$1" ]; }
