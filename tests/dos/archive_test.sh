#!/usr/bin/env bash
# The DOS archive TIERCOPY.ZIP as a DOS sysop gets it: 8.3 names only, the
# files it promises, FILE_ID.DIZ within 10 lines of 45 plain characters,
# every text in CR LF (the manual within 80 columns, ASCII, which code page
# 437 shows as it is), the version in the program's bytes, a $$LOGON.BAT
# that gives the program its input from NUL; and, unpacked as drive A: of a
# DOSBox started with the archive's own DOSBOX.CNF, a node set up from it
# completes a logon, and the program's lines redirected on its own line
# reach a file.
. "$(dirname "$0")/lib.sh"
zip=$DOS_BUILD/TIERCOPY.ZIP
[ -f "$zip" ] || { echo "no $zip"; exit 1; }
version=${VERSION:?the project version}
mkdir "$work/a"
(cd "$work/a" && cmake -E tar xf "$zip")

echo "== names"
members=$(cd "$work/a" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
echo "$members" | sed 's/^/  /'
check "the archive holds the seven files, and no folder" test "$members" = "$(printf '%s\n' \
  '$$LOGON.BAT' DOSBOX.CNF FILE_ID.DIZ LICENSE.TXT TIERCOPY.CFG TIERCOPY.DOC TIERCOPY.EXE | LC_ALL=C sort)"
check "every name is eight-and-three in upper case" \
  bash -c '! grep -vE "^[A-Z0-9\$_~!#%&@^-]{1,8}(\.[A-Z0-9\$_~!#%&@^-]{1,3})?$" <<<"$1"' _ "$members"
listed=$(cmake -E tar tf "$zip" | tr '\n' ' ')
check "FILE_ID.DIZ comes first, as archive tools show it" test "${listed%% *}" = FILE_ID.DIZ

echo "== texts"
for text in FILE_ID.DIZ TIERCOPY.DOC TIERCOPY.CFG '$$LOGON.BAT' DOSBOX.CNF LICENSE.TXT; do
  check "$text: every line ends in CR LF" awk '!/\r$/ { bad = 1 } END { exit bad || NR == 0 }' "$work/a/$text"
  check "$text: plain ASCII" bash -c '! LC_ALL=C grep -q "$2" "$1"' _ "$work/a/$text" $'[^ -~\r]'
done
diz=$(tr -d '\r' <"$work/a/FILE_ID.DIZ")
echo "$diz" | sed 's/^/  | /'
check "FILE_ID.DIZ: at most 10 lines" test "$(wc -l <<<"$diz")" -le 10
check "FILE_ID.DIZ: at most 45 characters a line" awk 'length > 45 { bad = 1 } END { exit bad }' <<<"$diz"
check "FILE_ID.DIZ names the program and its version" grep -qF "TIERCOPY $version" <<<"$diz"
check "TIERCOPY.DOC: at most 80 columns" awk '{ sub(/\r$/, "") } length > 80 { bad = 1 } END { exit bad }' "$work/a/TIERCOPY.DOC"
check "TIERCOPY.DOC: no Markdown left" bash -c '! grep -qE "\`|^#|\]\(" "$1"' _ "$work/a/TIERCOPY.DOC"
check "TIERCOPY.DOC: the DOS error table, 7 in it and 68 not" \
  bash -c 'grep -q "^7  Out of memory" "$1" && ! grep -q "^68  " "$1"' _ "$work/a/TIERCOPY.DOC"
check "LICENSE.TXT is the licence" grep -q 'Permission is hereby granted' "$work/a/LICENSE.TXT"

echo "== the program"
check "TIERCOPY.EXE is the DOS build's" cmp -s "$work/a/TIERCOPY.EXE" "$DOS_BUILD/TIERCOPY.EXE"
check "TIERCOPY.EXE holds \"TIERCOPY $version\"" grep -qaF "TIERCOPY $version" "$work/a/TIERCOPY.EXE"
check "\$\$LOGON.BAT gives the program its input from NUL" \
  bash "$SOURCE/tests/sysop/logon_input_test.sh" "$work/a/\$\$LOGON.BAT"

echo "== a node set up from the archive, in a DOSBox of its DOSBOX.CNF"
mkdir -p "$work/c/PCB"
cp -r "$SOURCE/examples/node/C/PCB/GEN" "$SOURCE/examples/node/C/PCB/MAIN" "$work/c/PCB/"
mkdir "$work/c/PCB/NODE1"
cp "$SOURCE/examples/node/C/PCB/NODE1/PCBOARD.SYS" "$SOURCE/examples/node/C/PCB/NODE1/PCBOARD.DAT" "$work/c/PCB/NODE1/"
# Only the folder on its mount line is the sysop's own.
sed "s|^mount c /srv/dos/c\r\$|mount c \"$work/c\"\r|" "$work/a/DOSBOX.CNF" >"$work/node1.cnf"
check "DOSBOX.CNF mounts C: on one line that a sysop edits" grep -q "^mount c \"$work/c\"" "$work/node1.cnf"
dosbox_run -C "$work/node1.cnf" -m "a=$work/a" --screen -- \
  'COPY A:\TIERCOPY.EXE C:\PCB > NUL' 'COPY A:\TIERCOPY.CFG > NUL' 'COPY A:\$$LOGON.BAT > NUL' \
  'TIERCOPY < NUL >> C:\PCB\NODE1\TIERCOPY.LOG' 'CALL $$LOGON.BAT'
shown=$(tr -d '\r' <"$work/out/SCREEN.TXT" | head -n 25)
check "the logon ran the program from the PATH" grep -qx 'Normal Program Termination\.* *' <<<"$shown"
check "and wrote C:\\PCB\\GEN\\20" cmp -s "$work/c/PCB/GEN/20" "$work/c/PCB/GEN/MEMBER.TXT"
check "nothing was logged" test ! -e "$work/c/PCB/NODE1/TIERCOPY.ERR"
# The manual's way to keep the lines: redirected on the program's own line.
check "TIERCOPY < NUL >> TIERCOPY.LOG keeps the run's lines" same_file "$work/c/PCB/NODE1/TIERCOPY.LOG" \
  <(crlf 'Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]' 'Writing new Security file...' \
    'Normal Program Termination...............')
finish
