#!/usr/bin/env bash
# A bridge killed between taking up a request and answering it: the restarted
# bridge answers that request once, whether the run outlived the crash or not.
# What a crash or the DOS side leaves behind is handled at the start.
. "$(dirname "$0")/lib.sh"

drive=$work/c
make_drive "$drive"
make_node "$drive" NODE1 2
node=$drive/PCB/NODE1
crlf 'Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]' 'Writing new Security file...' \
  'Normal Program Termination...............' >"$work/complete"
export BRIDGE_PROGRAM
BRIDGE_PROGRAM=$(make_gated_program)

echo "== the run outlives the killed bridge: the new bridge waits for it, runs nothing"
export BRIDGE_LOG=$work/first.log
start_bridge --drive "C=$drive" "$node"
ask "$node"
wait_for_text "$work/runs" "$node" || fail "the run did not start"
stop_bridge KILL
check "the request is left taken up, unanswered" test -e "$node/TIERCOPY.RUN" -a ! -e "$node/TIERCOPY.DON"
export BRIDGE_LOG=$work/second.log
start_bridge --drive "C=$drive" "$node"
check "the new bridge waits for the earlier run" wait_for_text "$BRIDGE_LOG" "$node: waiting for the run an earlier bridge started"
touch "$work/gate"
check "the request is answered" answered "$node"
check "by that one run" test "$(runs_in "$node")" = 1
check "its console lines are complete" same_file "$node/TIERCOPY.OUT" "$work/complete"
check "one log line for it" test "$(log_lines "$node: complete (run started by an earlier bridge)")" = 1
check "the security file is written" same_file "$drive/PCB/GEN/20" "$drive/PCB/GEN/MEMBER.TXT"
stop_bridge TERM

echo "== the run died with the bridge: the new bridge runs it again, once"
rm -f "$work/gate" "$work/runs"
export BRIDGE_LOG=$work/third.log
start_bridge --drive "C=$drive" "$node"
ask "$node"
wait_for_text "$work/runs" "$node" || fail "the run did not start"
stop_bridge KILL
kill -KILL "$(tail -n 1 "$work/run.pids")"
touch "$work/gate"
export BRIDGE_LOG=$work/fourth.log
start_bridge --drive "C=$drive" "$node"
check "the request is answered" answered "$node"
check "by one more run" test "$(runs_in "$node")" = 2
check "its console lines are complete" same_file "$node/TIERCOPY.OUT" "$work/complete"
check "one log line for it" test "$(log_lines "$node: complete, ")" = 1
check "which says an earlier bridge took it up" test "$(log_lines "request left by an earlier bridge")" = 1
stop_bridge TERM

echo "== the run ended while no bridge was up: answered from its output, not run again"
rm -f "$work/gate" "$work/runs"
export BRIDGE_LOG=$work/ended.log
start_bridge --drive "C=$drive" "$node"
ask "$node"
wait_for_text "$work/runs" "$node" || fail "the run did not start"
stop_bridge KILL
rm -f "$drive/PCB/GEN/20"
touch "$work/gate"
wait_for_text "$node/TIERCOPY.OUT" "Normal Program Termination" || fail "the run did not end"
sleep 0.3  # its descriptors closed
check "the request is still taken up, unanswered" test -e "$node/TIERCOPY.RUN" -a ! -e "$node/TIERCOPY.DON"
start_bridge --drive "C=$drive" "$node"
check "the request is answered" answered "$node"
check "by that one run" test "$(runs_in "$node")" = 1
check "its console lines are complete" same_file "$node/TIERCOPY.OUT" "$work/complete"
check "the log says so" \
  test "$(log_lines "$node: complete (run by an earlier bridge, which ended before answering)")" = 1
check "the security file is the run's" same_file "$drive/PCB/GEN/20" "$drive/PCB/GEN/MEMBER.TXT"
stop_bridge TERM

echo "== left at the start: an old answer beside a new request, and an answer alone"
make_node "$drive" NODE2 3
node2=$drive/PCB/NODE2
rm -f "$work/runs"
echo old >"$node/TIERCOPY.DON"
echo old >"$node/TIERCOPY.OUT"
echo new >"$node/TIERCOPY.REQ"
echo old >"$node2/TIERCOPY.DON"
echo old >"$node2/TIERCOPY.OUT"
export BRIDGE_LOG=$work/fifth.log
start_bridge --drive "C=$drive" "$node" "$node2"
check "the new request is answered" answered "$node"
check "with a new run's lines, not the old answer" same_file "$node/TIERCOPY.OUT" "$work/complete"
sleep 0.2
check "an answer alone is left for the DOS side, which clears it" test "$(cat "$node2/TIERCOPY.DON")" = old
check "... and runs nothing" test "$(runs_in "$node2")" = 0
stop_bridge TERM
finish
