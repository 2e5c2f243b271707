#!/usr/bin/env bash
# A node directory that vanishes is reported and skipped while the others are
# served, and served again when it is back; SIGTERM and SIGINT stop the bridge
# cleanly, after the run in progress.
. "$(dirname "$0")/lib.sh"

drive=$work/c
make_drive "$drive"
make_node "$drive" NODE1 2
make_node "$drive" NODE2 3
node1=$drive/PCB/NODE1
node2=$drive/PCB/NODE2
node3=$drive/PCB/NODE3
export BRIDGE_PROGRAM
BRIDGE_PROGRAM=$(make_counted_program)

echo "== a node directory missing at the start, one removed, one moved away"
start_bridge --look 100 --drive "C=$drive" "$node1" "$node2" "$node3"
check "the missing one is reported" wait_for_text "$work/bridge.log" "$node3: directory is missing"
rm -rf "$node2"
check "the removed one is reported" wait_for_text "$work/bridge.log" "$node2: directory is missing"
ask "$node1"
check "the others are still served" answered "$node1"
mv "$node1" "$drive/PCB/AWAY"
check "the moved one is reported" wait_for_text "$work/bridge.log" "$node1: directory is missing"
sleep 0.3
check "each was reported once" test "$(log_lines ": directory is missing")" = 3

make_node "$drive" NODE3 1
ask "$node3"
check "a directory that appears is served" answered "$node3"
check "... and said so" test "$(log_lines "$node3: directory is there; served")" = 1
mv "$drive/PCB/AWAY" "$node1"
ask "$node1"
check "one that is back is served" answered "$node1"
check "its runs: one before and one after" test "$(runs_in "$node1")" = 2

echo "== a directory removed and made again is served at once, not at the next periodic look"
stop_bridge TERM
BRIDGE_LOG=$work/again.log start_bridge --look 600000 --drive "C=$drive" "$node1" "$node3"
rm -rf "$node1" "$node3"
wait_for_text "$work/again.log" "$node3: directory is missing" || fail "not reported"
make_node "$drive" NODE1 2
make_node "$drive" NODE3 1
ask "$node1"
ask "$node3"
check "the first is answered" answered "$node1"
check "so is the second, which shares its parent's watch" answered "$node3"
check "both said so" test "$(BRIDGE_LOG=$work/again.log log_lines ": directory is there; served")" = 2
stop_bridge TERM
start_bridge --look 100 --drive "C=$drive" "$node1" "$node3"

echo "== SIGTERM while idle"
stop_bridge TERM
check "status 0" test "$bridge_status" = 0
check "the last line says it stopped" test "$(tail -n 1 "$work/bridge.log" | sed 's/^.* tiercopy-bridge: //')" = stopped

echo "== SIGTERM during a run: the run ends and is answered first"
rm -f "$work/runs"
BRIDGE_PROGRAM=$(make_gated_program)
start_bridge --drive "C=$drive" "$node1" "$node3"
ask "$node1"
wait_for_file "$node1/TIERCOPY.RUN" || fail "not taken up"
wait_for_text "$work/runs" "$node1" || fail "the run did not start"
kill -TERM "$bridge_pid"
check "it says it waits for the run" wait_for_text "$work/bridge.log" "stopping after 1 run(s) in progress"
sleep 0.2
check "it is still there" kill -0 "$bridge_pid"
ask "$node3"
touch "$work/gate"
wait "$bridge_pid" && bridge_status=0 || bridge_status=$?
bridge_pid=
check "status 0" test "$bridge_status" = 0
check "the run's request is answered" answered "$node1"
check "a request made while stopping is left for the next start" test -e "$node3/TIERCOPY.REQ"
check "... not run" test "$(runs_in "$node3")" = 0

echo "== SIGINT (Ctrl+C) stops it too; a second signal stops it at once"
rm -f "$work/gate"
start_bridge --drive "C=$drive" "$node1"
stop_bridge INT
check "status 0 after SIGINT" test "$bridge_status" = 0
export BRIDGE_LOG=$work/twice.log
start_bridge --drive "C=$drive" "$node1"
ask "$node1"
wait_for_file "$node1/TIERCOPY.RUN" || fail "not taken up"
kill -TERM "$bridge_pid"
wait_for_text "$BRIDGE_LOG" "stopping after 1 run(s) in progress" || fail "no stopping line"
stop_bridge TERM
check "status 0 after the second" test "$bridge_status" = 0
check "it says the next start finishes the run" test "$(log_lines "stopped at once")" = 1
check "the request stays taken up for that start" test -e "$node1/TIERCOPY.RUN"

echo "== two signals at once count as two"
export BRIDGE_LOG=$work/both.log
start_bridge --drive "C=$drive" "$node1"
check "the left request is taken up again" wait_for_text "$BRIDGE_LOG" "waiting for the run an earlier bridge started"
kill -TERM "$bridge_pid"
kill -TERM "$bridge_pid"
turns=0
while kill -0 "$bridge_pid" 2>/dev/null && [ $turns -lt 100 ]; do
  turns=$((turns + 1))
  sleep 0.1
done
check "it has stopped" test "$turns" -lt 100
[ "$turns" -lt 100 ] || kill -KILL "$bridge_pid"
wait "$bridge_pid" && bridge_status=0 || bridge_status=$?
bridge_pid=
check "with status 0" test "$bridge_status" = 0
finish
