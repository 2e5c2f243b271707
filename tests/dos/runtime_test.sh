#!/usr/bin/env bash
# The runtime of every DOS program, in a real headless DOSBox: static
# construction, the library's containers on the heap, freed blocks merged
# again, the memory functions, 64-bit division, and an allocation failure that reaches the
# program's handler; with all of conventional memory and with about 128 KiB
# of it.
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
crlf 'probe started' 'GUEST=10' 'VISITOR=10' 'MEMBER=20' 'SYSOP=50' 'merged' 'memory functions' \
  'quotient 81985529216486 remainder 895' >"$work/expected"

dosbox_run -m "c=$work/c" -p "$DOS_BUILD/PROBE.EXE" -- \
  'PROBE > Y:\FULL.TXT' 'IF ERRORLEVEL 7 ECHO 7> Y:\FULLST.TXT' \
  'LOADFIX -500 > NUL' 'PROBE > Y:\SMALL.TXT' 'IF ERRORLEVEL 7 ECHO 7> Y:\SMALLST.TXT' 'LOADFIX -F > NUL' \
  'MEM > Y:\MEM.TXT'
for run in FULL SMALL; do
  head -n 8 "$work/out/$run.TXT" >"$work/got"
  check "$run memory: constructors, sorting, strings, freed blocks merged, memory functions, 64-bit division" \
    same_file "$work/got" "$work/expected"
  check "$run memory: the heap is the rest of the data segment" \
    grep -q '^free [1-5][0-9][0-9][0-9][0-9]' "$work/out/$run.TXT"
  check "$run memory: the stack's deepest use is measured" grep -q '^stack used [1-9][0-9]*.$' "$work/out/$run.TXT"
  check "$run memory: running out of heap reaches the handler" \
    grep -q '^heap exhausted after [1-9][0-9]* blocks' "$work/out/$run.TXT"
  check "$run memory: the handler's status 7 reaches the batch" test -s "$work/out/${run}ST.TXT"
done
check "nothing of LOADFIX is left allocated" grep -q '6[0-9][0-9] Kb free conventional' "$work/out/MEM.TXT"
finish
