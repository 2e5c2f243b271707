#!/usr/bin/env bash
# The bridge's command line and configuration file, through the real binary:
# help, version, what is refused before serving, and serving from a file.
. "$(dirname "$0")/lib.sh"

outcome() {  # expected-status expected-stderr-text args...: runs the bridge to its end
  local status=$1 text=$2
  shift 2
  local got=0
  "$BRIDGE" "$@" >"$work/out" 2>"$work/err" </dev/null || got=$?
  [ "$got" = "$status" ] && grep -qF -- "$text" "$work/err"
}

check "--help shows the usage on standard output" \
  bash -c '"$0" --help | grep -q "^Usage: tiercopy-bridge \[OPTION\]... \[NODE-DIRECTORY\]...$"' "$BRIDGE"
for help in '/?' '-?'; do
  check "$help shows the usage too" \
    bash -c '"$0" "$1" | grep -q "^Usage: tiercopy-bridge \[OPTION\]... \[NODE-DIRECTORY\]...$"' "$BRIDGE" "$help"
done
check "--version shows the version" bash -c 'test "$("$0" --version)" = "tiercopy-bridge 1.0.0"' "$BRIDGE"

mkdir -p "$work/node"
check "an unknown option: status 2" outcome 2 "unknown option '--frobnicate'" --frobnicate "$work/node"
check "an option without its value" outcome 2 "--program needs a value" "$work/node" --program
check "a drive that is not LETTER=FOLDER" outcome 2 "--drive wants LETTER=FOLDER, not 'CC=/x'" --drive CC=/x "$work/node"
check "a look out of range" outcome 2 "--look wants milliseconds from 10 to 600000, not '5'" --look 5 "$work/node"
check "no node directory" outcome 2 "no node directory given" --program "$TIERCOPY"
check "a program that cannot run: status 1" outcome 1 "cannot run $work/none: not an executable file" \
  --program "$work/none" "$work/node"
check "a drive folder that does not exist: status 1" \
  outcome 1 "drive C: is mapped to $work/nonexistent, which is not a directory" \
  --program "$TIERCOPY" --drive "C=$work/nonexistent" "$work/node"
check "a missing configuration file" outcome 2 "cannot read the configuration file $work/missing.cfg" \
  --config "$work/missing.cfg"
printf '# nodes\nnode a\nlook soon\n' >"$work/bad.cfg"
check "a bad configuration line, with its number" outcome 2 "$work/bad.cfg, line 3: look wants milliseconds" \
  --config "$work/bad.cfg"
printf 'nodes a\n' >"$work/bad.cfg"
check "an unknown setting" outcome 2 "line 1: unknown setting 'nodes'" --config "$work/bad.cfg"
check "nothing was created in the node" test -z "$(ls -A "$work/node")"

echo "== serving from a configuration file, its paths relative to it"
drive=$work/srv/c
make_drive "$drive"
make_node "$drive" NODE1 2
make_node "$drive" NODE2 4
mkdir -p "$work/srv/etc"
printf '%s\r\n' '# the bridge of this host' "program $TIERCOPY" 'drive C=../c' '' 'node ../c/PCB/NODE1' \
  'look 500' >"$work/srv/etc/bridge.cfg"
(cd "$work" && exec "$BRIDGE" --config srv/etc/bridge.cfg "$drive/PCB/NODE2" "$drive/PCB/NODE1" 2>"$work/bridge.log") &
bridge_pid=$!
check "it serves both nodes, each once" wait_for_text "$work/bridge.log" "serving 2 node directories with $TIERCOPY (drives C: $drive)"
check "and says a node given twice is served once" test "$(log_lines "$drive/PCB/NODE1: given twice; served once")" = 1
ask "$drive/PCB/NODE1"
ask "$drive/PCB/NODE2"
check "the first node is answered" answered "$drive/PCB/NODE1"
check "the second node is answered" answered "$drive/PCB/NODE2"
check "with drive C: as the file says" test -s "$drive/PCB/GEN/50" -a -s "$drive/PCB/GEN/20"
stop_bridge TERM

echo "== by default the program beside the bridge"
check "the build puts tiercopy beside it" test -x "$(dirname "$BRIDGE")/tiercopy"
"$BRIDGE" "$drive/PCB/NODE1" 2>"$work/default.log" &
bridge_pid=$!
check "and the bridge finds it there" wait_for_text "$work/default.log" "with $(cd "$(dirname "$BRIDGE")" && pwd -P)/tiercopy"
stop_bridge TERM
finish
