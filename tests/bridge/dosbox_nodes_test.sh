#!/usr/bin/env bash
# Three nodes of one board, each in its own DOSBox, log on at the same time;
# one bridge serves them all, each request once.
. "$(dirname "$0")/lib.sh"
need_dosbox

drive=$work/c
make_drive "$drive"
# Callers of levels 110, 20 and 10: SYSOP.TXT, MEMBER.TXT and VISITOR.TXT.
declare -A level=([NODE1]=110 [NODE2]=20 [NODE3]=10)
declare -A template=([NODE1]=SYSOP.TXT [NODE2]=MEMBER.TXT [NODE3]=VISITOR.TXT)
make_node "$drive" NODE1 1
make_node "$drive" NODE2 2
make_node "$drive" NODE3 3
BRIDGE_PROGRAM=$(make_counted_program) start_bridge --drive "C=$drive" \
  "$drive/PCB/NODE1" "$drive/PCB/NODE2" "$drive/PCB/NODE3"

emulators=()
for name in NODE1 NODE2 NODE3; do
  run_logon "$drive" "$name" &
  emulators+=($!)
done
wait "${emulators[@]}"

crlf 'Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]' 'Writing new Security file...' \
  'Normal Program Termination...............' >"$work/complete"
for name in NODE1 NODE2 NODE3; do
  node=$drive/PCB/$name
  check "$name: the batch showed a complete run" same_file "$drive/$name.TXT" "$work/complete"
  check "$name: level ${level[$name]} got ${template[$name]}" \
    same_file "$drive/PCB/GEN/${level[$name]}" "$drive/PCB/GEN/${template[$name]}"
  crlf "C:\\PCB\\GEN\\${level[$name]}" >"$work/oldfile"
  check "$name: OLDFILE.\$\$\$ names it" same_file "$node/OLDFILE.\$\$\$" "$work/oldfile"
  check "$name: one run" test "$(runs_in "$node")" = 1
  check "$name: one log line" test "$(log_lines "$node: complete")" = 1
  check "$name: no marker left" test -z "$(cd "$node" && ls TIERCOPY.REQ TIERCOPY.RUN TIERCOPY.DON TIERCOPY.OUT 2>/dev/null)"
done
stop_bridge TERM
finish
