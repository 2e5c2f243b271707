#!/usr/bin/env bash
# The start and the end of a run of TIERCOPY.EXE as DOS versions set them
# (DOSBox's VER SET): below 2 the run ends at once without a word; from 2 to
# below 2.10 it says that it needs 2.10 and runs no step; from 2.10 the record
# open of the caller file needs 3.0 (73); 3.30 runs completely. The extended
# break setting is the same after a run as before it, whether on or off.
. "$(dirname "$0")/lib.sh"
exe=$DOS_BUILD/TIERCOPY.EXE
[ -f "$exe" ] || { echo "no $exe"; exit 1; }
node=$work/c/PCB/NODE1

banner='Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]'
crlf "$banner" 'Writing new Security file...' 'Normal Program Termination...............' >"$work/complete"
crlf "$banner" 'An error has occurred, please notify the author:' '' '' 'Error # 73 ' '' '' '' >"$work/seventy-three"
printf '\r\nRequires DOS 2.10 or later\r\n' >"$work/requires"

make_drive "$work/c"
rm "$node/TIERCOPY.CFG"
echo "== versions below 2.10"
dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" -- \
  'VER SET 1 0' 'TIERCOPY > Y:\V100.TXT' 'VER SET 2 0' 'TIERCOPY > Y:\V200.TXT'
out=$work/out
check "below 2: not a byte" test ! -s "$out/V100.TXT"
check "2.0: the line of 2.10, between line ends" same_file "$out/V200.TXT" "$work/requires"
check "and no step: no OLDFILE.\$\$\$, no TIERCOPY.CFG" test ! -e "$node/OLDFILE.\$\$\$" -a ! -e "$node/TIERCOPY.CFG"

echo "== 2.10 and 3.30"
rm -rf "$work/c" && make_drive "$work/c"
dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" -- \
  'VER SET 3 30' 'KEYS BREAK ON > Y:\B1.TXT' 'TIERCOPY > Y:\V330.TXT' 'KEYS BREAK > Y:\B2.TXT' \
  'KEYS BREAK OFF > Y:\B3.TXT' 'TIERCOPY > Y:\AGAIN.TXT' 'KEYS BREAK > Y:\B4.TXT' \
  'VER SET 2 10' 'TIERCOPY > Y:\V210.TXT'
check "3.30: a complete run" same_file "$out/V330.TXT" "$work/complete"
check "2.10: the record open needs 3.0" same_file "$out/V210.TXT" "$work/seventy-three"
check "the 73 is logged" grep -q '^Error # 73 ' <(tr -d '\r' <"$node/TIERCOPY.ERR")

echo "== the break setting"
check "on before a run" grep -qx 'break on' <(tr -d '\r' <"$out/B1.TXT")
check "on after it" grep -qx 'break on' <(tr -d '\r' <"$out/B2.TXT")
check "off before a run" grep -qx 'break off' <(tr -d '\r' <"$out/B3.TXT")
check "off after it" grep -qx 'break off' <(tr -d '\r' <"$out/B4.TXT")
finish
