#!/usr/bin/env bash
# The example node's own $$LOGON.BAT runs TIERCOPY.EXE from the PATH in a
# real headless DOSBox, as a host in DOS would: two logons in a row at
# different levels, each deleting what the one before wrote, and a failure
# that logs.
. "$(dirname "$0")/lib.sh"
exe=$DOS_BUILD/TIERCOPY.EXE
[ -f "$exe" ] || { echo "no $exe"; exit 1; }
make_drive "$work/c"
node=$work/c/PCB/NODE1
gen=$work/c/PCB/GEN
banner='Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]'

caller() {  # record: what the host writes into PCBOARD.SYS at a logon
  set_caller "$node/PCBOARD.SYS" "$1"
}
logon() {  # extra lines before the batch
  dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" --cls --screen -- "$@" 'CALL $$LOGON.BAT'
  tr -d '\r' <"$work/out/SCREEN.TXT" | sed 's/ *$//' | head -n 25 | sed '/^$/d'
}

echo "== record 2, level 20"
caller 2
shown=$(logon)
echo "$shown"
check "the screen shows the run's three lines" \
  test "$shown" = "$(printf '%s\n' "$banner" 'Writing new Security file...' 'Normal Program Termination...............')"
check "C:\\PCB\\GEN\\20 is MEMBER.TXT" cmp -s "$gen/20" "$gen/MEMBER.TXT"
check "OLDFILE.\$\$\$ names it" test "$(cat "$node/OLDFILE.\$\$\$")" = $'C:\\PCB\\GEN\\20\r'

echo "== record 1, level 110"
caller 1
shown=$(logon)
check "the screen shows the run's three lines" \
  test "$shown" = "$(printf '%s\n' "$banner" 'Writing new Security file...' 'Normal Program Termination...............')"
check "the previous caller's file is deleted" test ! -e "$gen/20"
check "C:\\PCB\\GEN\\110 is SYSOP.TXT" cmp -s "$gen/110" "$gen/SYSOP.TXT"
check "OLDFILE.\$\$\$ names it" test "$(cat "$node/OLDFILE.\$\$\$")" = $'C:\\PCB\\GEN\\110\r'
check "nothing is logged" test ! -e "$node/TIERCOPY.ERR"

echo "== record 3, level 10, whose template is missing"
caller 3
rm "$gen/VISITOR.TXT"
shown=$(logon)
echo "$shown"
check "the screen shows the error" \
  test "$shown" = "$(printf '%s\n' "$banner" 'Writing new Security file...' \
    'An error has occurred, please notify the author:' 'Error # 53')"
check "the previous caller's file is deleted" test ! -e "$gen/110"
check "OLDFILE.\$\$\$ still names it" test "$(cat "$node/OLDFILE.\$\$\$")" = $'C:\\PCB\\GEN\\110\r'
check "the failure is logged, dated" \
  grep -q '^An Error occurred on [0-9][0-9]-[0-9][0-9]-20[0-9][0-9] at [0-9:]* In TIERCOPY.EXE' "$node/TIERCOPY.ERR"
check "with its number" grep -q '^Error # 53 ' "$node/TIERCOPY.ERR"
finish
