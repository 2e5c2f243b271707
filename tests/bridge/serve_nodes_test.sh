#!/usr/bin/env bash
# Many nodes asking at once, a request arriving while the node's previous one
# is served, and a request whose content tries to say what to run.
. "$(dirname "$0")/lib.sh"

drive=$work/c
make_drive "$drive"
count=16
nodes=()
for i in $(seq 1 $count); do
  make_node "$drive" "NODE$i" $(((i - 1) % 5 + 1))
  nodes+=("$drive/PCB/NODE$i")
done
BRIDGE_PROGRAM=$(make_counted_program) start_bridge --drive "C=$drive" "${nodes[@]}"

echo "== $count nodes ask at the same moment"
writers=()
for node in "${nodes[@]}"; do
  ask "$node" &
  writers+=($!)
done
wait "${writers[@]}"
for node in "${nodes[@]}"; do
  answered "$node" || fail "$node was not answered"
done
crlf 'Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]' 'Writing new Security file...' \
  'Normal Program Termination...............' >"$work/complete"
served_once=0
for node in "${nodes[@]}"; do
  if [ "$(runs_in "$node")" = 1 ] && [ "$(log_lines "$node: complete")" = 1 ] &&
    same_file "$node/TIERCOPY.OUT" "$work/complete" && lacks "$node/TIERCOPY.REQ" && lacks "$node/TIERCOPY.RUN"; then
    served_once=$((served_once + 1))
  fi
done
check "each of the $count requests was served once, completely" test "$served_once" = "$count"
for level in 110 20 10 50 0; do
  check "the security file of level $level is written" test -s "$drive/PCB/GEN/$level"
done

echo "== a request arriving while the node's previous one is served waits for it"
node=${nodes[0]}
rm -f "$node/TIERCOPY.DON" "$node/TIERCOPY.OUT" "$work/runs"
BRIDGE_PROGRAM=$(make_gated_program)
stop_bridge TERM
export BRIDGE_LOG=$work/second.log
BRIDGE_PROGRAM=$BRIDGE_PROGRAM start_bridge --drive "C=$drive" "$node"
ask "$node" first
wait_for_file "$node/TIERCOPY.RUN" || fail "the first request was not taken up"
wait_for_text "$work/runs" "$node" || fail "the first run did not start"
ask "$node" second
sleep 0.3
check "the second waits while the first runs" test "$(runs_in "$node")" = 1
check "... and is still there" test -e "$node/TIERCOPY.REQ"
touch "$work/gate"
wait_for_gone "$node/TIERCOPY.REQ" || fail "the second request was not taken up"
wait_for_gone "$node/TIERCOPY.RUN" && answered "$node" || fail "the second request was not answered"
check "two runs, one after the other" test "$(runs_in "$node")" = 2
check "two log lines" test "$(log_lines "$node: complete")" = 2

echo "== the request's content is never read"
rm -f "$work/runs"
ask "$node" "$(printf '%s\r\n' "/bin/sh -c 'touch $work/owned'" '..\..\OTHER' 'C:\PCB\GEN')"
answered "$node" || fail "not answered"
check "the program ran in the node, once" test "$(cat "$work/runs")" = "$node"
check "its console lines are those of a complete run" same_file "$node/TIERCOPY.OUT" "$work/complete"
check "nothing the request says was done" lacks "$work/owned"

echo "== a link in the place of TIERCOPY.OUT is not followed"
echo "keep" >"$work/elsewhere"
rm -f "$node/TIERCOPY.DON" "$node/TIERCOPY.OUT"
ln -s "$work/elsewhere" "$node/TIERCOPY.OUT"
echo request >"$node/TIERCOPY.REQ"
check "the request is answered" answered "$node"
check "the file it points to is untouched" test "$(cat "$work/elsewhere")" = keep
check "nothing ran" test "$(cat "$work/runs")" = "$node"
check "the log says why" test "$(log_lines "$node: not run: TIERCOPY.OUT is a link (removed)")" = 1
check "so does the answer" has_line "$node/TIERCOPY.OUT" "tiercopy-bridge: not run: TIERCOPY.OUT is a link; see its log"
rm -f "$node/TIERCOPY.OUT"

stop_bridge TERM
check "stopped with status 0" test "$bridge_status" = 0

echo "== a program that cannot be run any more is reported to the caller and in the log"
cp "$(make_counted_program)" "$work/vanishing"
start_bridge --program "$work/vanishing" "$node"
rm "$work/vanishing"
ask "$node"
check "the request is answered" answered "$node"
check "the caller sees why" has_line "$node/TIERCOPY.OUT" "tiercopy-bridge: cannot run $work/vanishing: No such file or directory"
check "the log says so" test "$(log_lines "$node: not run: cannot run $work/vanishing: No such file or directory")" = 1
stop_bridge TERM
finish
