#!/usr/bin/env bash
# The DOS host's services in a real headless DOSBox, through HOSTPROB: files
# (create, write, size, cut, read at an offset, refusals as causes), the
# directory search, delete, the clock and streams, and the screen.
. "$(dirname "$0")/lib.sh"

make_drive "$work/c"
printf 0123456789 >"$work/c/PCB/NODE1/DATA.TXT"
dosbox_run -m "c=$work/c" -w 'C:\PCB\NODE1' -p "$DOS_BUILD/HOSTPROB.EXE" --screen -- \
  'HOSTPROB' 'SCRNDUMP Y:\CONSOLE.TXT' 'HOSTPROB > Y:\OUT.TXT'

crlf 'drive: C' 'directory: PCB\NODE1' 'directory of Q: (none)' 'sharing: yes' \
  'create: ok size 0' 'write: 13 ok' 'size: ok 13' 'truncate: ok' 'size after: 5' 'read of nothing: ok' \
  'close: ok' 'reopen: ok size 5' 'read at 6: 4 6789' 'open missing: file not found' \
  'open in missing directory: path not found' 'open directory for writing: access denied' \
  'open on missing drive: path not found' 'close of a closed handle: general failure' \
  'find *.TXT: ok MEMBER.TXT SUPPORT.TXT SYSOP.TXT VISITOR.TXT' 'find *.NON: ok 0' \
  'find in missing directory: path not found' 'find in root: ok 0' 'remove: ok' \
  'remove again: file not found' 'clock: plausible' 'stdout console: no' 'stdin console: yes' \
  'screen: 80x25' 'cursor: 10,5' >"$work/expected"
check "every service answers as DOS does" same_file "$work/out/OUT.TXT" "$work/expected"
check "the file it made and removed is gone" test ! -e "$work/c/PCB/NODE1/PROBE.TXT"

# The redirected run's screen: three rows scrolled up by one, a row's last columns, the cursor.
screen=$work/out/SCREEN.TXT
row() { sed -n "${1}p" "$screen" | tr -d '\r'; }
check "the scrolled rows moved up" test "$(row 1)" = "  second row$(printf '%68s' '')"
check "and the last of them is blank" test "$(row 3)" = "$(printf '%80s' '')"
check "text ends in the last column" test "$(row 25)" = "$(printf '%70s' '')bottom end"
check "the cursor is left where the run put it" test "$(row 26)" = 'cursor 10 5'
check "every cell written or cleared is light grey on black" test "$(row 27)" = 'attributes'
check "standard output to the console says so" grep -q '^stdout console: yes' <(tr -d '\r' <"$work/out/CONSOLE.TXT")
finish
