#!/usr/bin/env bash
# A real headless DOSBox runs a node's $$LOGON.BAT, whose TIERCOPY.BAT asks the
# bridge for the run: a complete run, a failed run, and no bridge at all.
. "$(dirname "$0")/lib.sh"
need_dosbox

drive=$work/c
make_drive "$drive"
make_node "$drive" NODE1 2
node=$drive/PCB/NODE1
screen=$drive/NODE1.TXT
banner='Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]'

start_bridge --drive "C=$drive" "$node"

echo "== a complete run: the caller of level 20 gets MEMBER.TXT as C:\\PCB\\GEN\\20"
run_logon "$drive" NODE1
crlf "$banner" 'Writing new Security file...' 'Normal Program Termination...............' >"$work/expected"
check "the batch showed the run's three console lines" same_file "$screen" "$work/expected"
check "the security file is the template" same_file "$drive/PCB/GEN/20" "$drive/PCB/GEN/MEMBER.TXT"
crlf 'C:\PCB\GEN\20' >"$work/oldfile"
check "OLDFILE.\$\$\$ names it" same_file "$node/OLDFILE.\$\$\$" "$work/oldfile"
for marker in TIERCOPY.REQ TIERCOPY.RUN TIERCOPY.DON TIERCOPY.OUT TIERCOPY.ERR; do
  check "no $marker is left" lacks "$node/$marker"
done
check "the log has one line for the request, complete" \
  test "$(grep -c "$node: complete" "$work/bridge.log")" = 1

echo "== a failed run: the caller of level 110 gets SYSOP.TXT, which is missing"
rm "$drive/PCB/GEN/SYSOP.TXT" "$screen"
set_caller "$node/PCBOARD.SYS" 1
run_logon "$drive" NODE1
crlf "$banner" 'Writing new Security file...' 'An error has occurred, please notify the author:' '' '' \
  'Error # 53 ' '' '' '' >"$work/expected"
check "the batch showed the error lines" same_file "$screen" "$work/expected"
check "the previous security file is deleted" lacks "$drive/PCB/GEN/20"
check "OLDFILE.\$\$\$ is unchanged" same_file "$node/OLDFILE.\$\$\$" "$work/oldfile"
check "the error log has one entry for 53" \
  test "$(tr -d '\r' <"$node/TIERCOPY.ERR" | grep -c '^Error # 53 $')" = 1
check "the bridge's log says so" wait_for_text "$work/bridge.log" "$node: failed with error 53"
for marker in TIERCOPY.REQ TIERCOPY.RUN TIERCOPY.DON TIERCOPY.OUT; do
  check "no $marker is left" lacks "$node/$marker"
done

stop_bridge TERM
check "SIGTERM stops the bridge with status 0" test "$bridge_status" = 0
check "its last line says it stopped" test "$(tail -n 1 "$work/bridge.log" | sed 's/^.* tiercopy-bridge: //')" = stopped

echo "== no bridge: the batch gives up after its bound with one line"
rm "$screen"
before=$(snapshot "$drive/PCB")
started=$(date +%s)
run_logon "$drive" NODE1
took=$(($(date +%s) - started))
echo "  (the wait took ${took} s)"
crlf 'Tiercopy: no answer from tiercopy-bridge on the host; is it running?' >"$work/expected"
check "the batch showed its one line" same_file "$screen" "$work/expected"
check "nothing else changed" test "$(snapshot "$drive/PCB")" = "$before"
check "the logon ended within the bound" test "$took" -lt 60

echo "== no bridge, and a bound the batch does not know: its default, and one line saying so"
for bound in 5s xxxxxxxxxxxx 10; do
  rm -f "$screen"
  crlf '@ECHO OFF' 'SET TCSHOW=C:\NODE1.TXT' "CALL C:\PCB\TIERCOPY $bound" >"$node/\$\$LOGON.BAT"
  status=0
  run_logon "$drive" NODE1 || status=$?
  check "'$bound': the logon goes on" test "$status" = 0
  crlf 'Tiercopy: TIERCOPY.BAT waits 1 to 9 steps; it does not know its argument and waits 5.' \
    'Tiercopy: no answer from tiercopy-bridge on the host; is it running?' >"$work/expected"
  check "'$bound': the batch said so, then gave up" same_file "$screen" "$work/expected"
done
rm -f "$screen"
crlf '@ECHO OFF' 'SET TCSHOW=C:\NODE1.TXT' 'CALL C:\PCB\TIERCOPY 1' >"$node/\$\$LOGON.BAT"
run_logon "$drive" NODE1
crlf 'Tiercopy: no answer from tiercopy-bridge on the host; is it running?' >"$work/expected"
check "a bound it knows: only the line of giving up" same_file "$screen" "$work/expected"
check "nothing else changed" test "$(snapshot "$drive/PCB" | grep -v LOGON.BAT)" = "$(echo "$before" | grep -v LOGON.BAT)"

finish
