#!/usr/bin/env bash
# What stands in the place of a marker or the capture file, on real files:
# the request ends once, nothing runs, nothing outside the node is written.
# A second real bridge on a served node refuses it and names the first.
. "$(dirname "$0")/lib.sh"

drive=$work/c
make_drive "$drive"
make_node "$drive" NODE1 2
make_node "$drive" NODE2 3
node=$drive/PCB/NODE1
node2=$drive/PCB/NODE2
echo keep >"$work/elsewhere"
export BRIDGE_PROGRAM
BRIDGE_PROGRAM=$(make_counted_program)
start_bridge --look 50 --drive "C=$drive" "$node"

plant() {  # path kind
  case $2 in
    directory) mkdir -p "$work/planted/inside" && mv "$work/planted" "$1" ;;  # whole at once
    hard-link) ln "$work/elsewhere" "$1" ;;
    symlink) ln -s "$work/elsewhere" "$1" ;;
    fifo) mkfifo "$1" ;;
  esac
}
what() {
  case $1 in
    directory) echo "a directory" ;;
    hard-link) echo "a file with other names (a hard link)" ;;
    symlink) echo "a link" ;;
    fifo) echo "a FIFO or device" ;;
  esac
}

for marker in TIERCOPY.REQ TIERCOPY.DON TIERCOPY.OUT; do
  for kind in directory hard-link symlink fifo; do
    echo "== $marker is a $kind"
    rm -f "$work/runs"
    rm -rf "$node/TIERCOPY.DON" "$node/TIERCOPY.OUT"
    if [ "$marker" = TIERCOPY.REQ ]; then
      plant "$node/$marker" "$kind"
    else
      plant "$node/$marker" "$kind"
      echo request >"$node/TIERCOPY.REQ"
    fi
    line="$node: not run: $marker is $(what "$kind")"
    check "the log says why" wait_for_text "$work/bridge.log" "$line"
    sleep 0.5  # ten periodic looks
    check "once" test "$(log_lines "$line")" = 1
    check "nothing ran" test "$(runs_in "$node")" = 0
    check "the file outside is untouched" test "$(cat "$work/elsewhere")" = keep
    if [ "$marker" = TIERCOPY.DON ] && [ "$kind" = directory ]; then
      check "no answer, and the request is dropped" test ! -f "$node/TIERCOPY.DON" -a ! -e "$node/TIERCOPY.RUN"
    else
      check "answered" test -f "$node/TIERCOPY.DON" -a ! -e "$node/TIERCOPY.RUN"
    fi
    rm -rf "${node:?}/$marker" "$node/TIERCOPY.REQ"
  done
done
check "the file outside kept its one name" test "$(stat -c %h "$work/elsewhere")" = 1

echo "== the next request is served"
rm -f "$work/runs"
ask "$node"
check "answered" answered "$node"
check "by one run" test "$(runs_in "$node")" = 1
check "complete" test "$(log_lines "$node: complete")" = 1

echo "== a second bridge on the same node"
first=$bridge_pid
second=0
"$BRIDGE" --program "$BRIDGE_PROGRAM" --drive "C=$drive" "$node" 2>"$work/second.log" </dev/null || second=$?
check "refuses with status 1" test "$second" = 1
check "and names the bridge that serves it" \
  grep -qF "$node: served by another tiercopy-bridge (process $first); not served here" "$work/second.log"
BRIDGE_LOG=$work/third.log start_bridge --drive "C=$drive" "$node" "$node2"
third=$bridge_pid
rm -f "$work/runs"
ask "$node"
ask "$node2"
check "the first node is answered" answered "$node"
check "the other one too" answered "$node2"
check "each by one run" test "$(runs_in "$node")" = 1 -a "$(runs_in "$node2")" = 1
check "the first node by the first bridge" test "$(log_lines "$node: complete")" = 2
check "... not the new one" test "$(BRIDGE_LOG=$work/third.log log_lines "$node: complete")" = 0
stop_bridge TERM
bridge_pid=$first
stop_bridge TERM
finish
