#!/usr/bin/env bash
# TIERCOPY.EXE itself in a real headless DOSBox: with about 128 KiB of
# conventional memory free, and with less and less until DOS cannot load it
# (each run complete, or 7 through the trap and the log, never anything
# else); a table too large for any DOS memory (14, the store of texts); a
# disk that fills (61); and the fatal path at the console (a log that cannot
# be written), whose key prompt discards the keys typed ahead and waits for a
# key pressed later.
. "$(dirname "$0")/lib.sh"
exe=$DOS_BUILD/TIERCOPY.EXE
[ -f "$exe" ] || { echo "no $exe"; exit 1; }
node=$work/c/PCB/NODE1

banner='Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]'
crlf "$banner" 'Writing new Security file...' 'Normal Program Termination...............' >"$work/complete"
for number in 7 14 61; do
  crlf "$banner" 'An error has occurred, please notify the author:' '' '' "Error # $number " '' '' '' >"$work/trap$number"
done
crlf "$banner" 'Writing new Security file...' 'An error has occurred, please notify the author:' '' '' 'Error # 61 ' '' '' '' \
  >"$work/sixty-one"
mv "$work/trap7" "$work/seven" && mv "$work/trap14" "$work/fourteen"

echo "== the size of the program"
size=$(stat -c %s "$exe")
echo "  TIERCOPY.EXE: $size bytes"
check "TIERCOPY.EXE is at most 64 KiB" test "$size" -le 65536

echo "== about 128 KiB free, then less and less"
make_drive "$work/c"
lines=('LOADFIX -500 > NUL' 'MEM > Y:\MEM.TXT' 'TIERCOPY > Y:\R500.TXT' 'LOADFIX -F > NUL')
sizes=$(seq 504 2 580)
for k in $sizes; do lines+=("LOADFIX -$k > NUL" "TIERCOPY > Y:\\R$k.TXT" 'LOADFIX -F > NUL'); done
dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" -- "${lines[@]}"
free=$(tr -d '\r' <"$work/out/MEM.TXT" | awk '/free conventional/ { print $1 }')
echo "  with LOADFIX -500: $free KiB free"
check "LOADFIX -500 leaves about 128 KiB" test "$free" -ge 120 -a "$free" -le 136
check "the run is complete with that" same_file "$work/out/R500.TXT" "$work/complete"
complete=0 sevens=0 unloaded=0 other=0
for k in $sizes; do
  if cmp -s "$work/out/R$k.TXT" "$work/complete"; then complete=$((complete + 1))
  elif cmp -s "$work/out/R$k.TXT" "$work/seven"; then sevens=$((sevens + 1))
  elif [ ! -s "$work/out/R$k.TXT" ]; then unloaded=$((unloaded + 1))
  else other=$((other + 1)); echo "  LOADFIX -$k gave:"; cat "$work/out/R$k.TXT"; fi
done
echo "  $complete complete, $sevens failed with 7, $unloaded not loaded by DOS"
check "every run is complete, fails with 7, or is not loaded" test "$other" = 0
check "the memory goes down until DOS refuses to load the program" test "$unloaded" -ge 1
logged=$( (tr -d '\r' <"$node/TIERCOPY.ERR" 2>/dev/null || true) | grep -c '^Error # 7 $' || true)
check "each 7 is logged" test "$logged" = "$sevens"

echo "== a table of names too long for DOS memory"
rm -rf "$work/c" && make_drive "$work/c"
{
  printf '3\r\n'
  for letter in A B C; do printf '%s,10\r\n' "$(head -c 32000 /dev/zero | tr '\0' "$letter")"; done
} >"$node/TIERCOPY.CFG"
dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" -- 'TIERCOPY > Y:\OUT.TXT'
check "a store of texts with no room gives 14" same_file "$work/out/OUT.TXT" "$work/fourteen"
check "and logs it" grep -q '^Error # 14 ' "$node/TIERCOPY.ERR"

echo "== a disk that fills while the security file is written"
# DOSBox takes the writes its host's disk refused as done: the close finds
# the file shorter than written.
rm -rf "$work/c" && make_drive "$work/c"
mkdir "$work/c/PCB/SEC"
if mount -t tmpfs -o size=16k tmpfs "$work/c/PCB/SEC" 2>/dev/null; then
  trap 'umount -l "$work/c/PCB/SEC" 2>/dev/null || true; rm -rf "$work"' EXIT
  for i in $(seq 1 1000); do printf 'line %04d of a template longer than the disk\r\n' "$i"; done >"$node/BIG.TXT"
  printf '1\r\n"..\\NODE1\\BIG.TXT",20\r\n' >"$node/TIERCOPY.CFG"
  awk 'NR == 25 { printf "C:\\PCB\\SEC\\\r\n"; next } { print }' "$node/PCBOARD.DAT" >"$work/dat" && mv "$work/dat" "$node/PCBOARD.DAT"
  dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" -- 'TIERCOPY > Y:\OUT.TXT'
  check "a full disk gives 61" same_file "$work/out/OUT.TXT" "$work/sixty-one"
  check "and logs it" grep -q '^Error # 61 ' "$node/TIERCOPY.ERR"
  check "OLDFILE.\$\$\$ names no cut file" test ! -s "$node/OLDFILE.\$\$\$"
  umount -l "$work/c/PCB/SEC"
else
  echo "SKIPPED: a full disk needs a tmpfs mount (root)"
fi

echo "== the fatal path at the console: the log is a directory"
rm -rf "$work/c" && make_drive "$work/c"
rm "$node/PCBOARD.DAT"
mkdir "$node/TIERCOPY.ERR"
dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$exe" --cls --screen -- \
  'KEYS ? > Y:\BEFORE.TXT' 'KEYS 0 abc' 'KEYS 54 x' 'TIERCOPY' 'KEYS ? > Y:\AFTER.TXT'
before=$(tr -d '\r' <"$work/out/BEFORE.TXT")
after=$(tr -d '\r' <"$work/out/AFTER.TXT")
waited=$(( $(awk '{ print $2 }' <<<"$after") - $(awk '{ print $2 }' <<<"$before") ))
echo "  the run took $waited timer ticks; after it: $after"
check "the keys typed ahead were discarded: the run waited for the later key" test "$waited" -ge 50
check "the later key ended the wait and nothing is left" grep -q 'keys \[\]$' <<<"$after"
screen=$(tr -d '\r' <"$work/out/SCREEN.TXT" | head -n 25 | sed 's/ *$//')
check "the screen shows the banner" grep -qxF "$banner" <<<"$screen"
check "the screen shows the error" grep -qx 'Error # 53' <<<"$screen"
# The report is longer than a row: the screen wraps it.
check "the screen shows the fatal report" grep -q \
  'Path/File access error in line No line number in module TIERCOPY at address [0-9A-F]\{4\}:[0-9A-F]\{4\}' \
  <(tr -d '\r\n' <"$work/out/SCREEN.TXT")
check "the screen shows the prompt" grep -qx 'Hit any key to return to system' <<<"$screen"
echo "$screen" | sed '/^$/d' 
finish
