#!/usr/bin/env bash
# The DOS host's keyboard for the fatal path, with keys injected into the
# BIOS buffer: keys typed ahead are discarded, the wait takes the key that
# comes later, and nothing is left behind.
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
dosbox_run -m "c=$work/c" -p "$DOS_BUILD/HOSTPROB.EXE" -- \
  'KEYS 0 abc' 'KEYS 36 x' 'HOSTPROB KEYS > Y:\OUT.TXT'
out=$(tr -d '\r' <"$work/out/OUT.TXT")
echo "$out"
check "the pause lasts two timer ticks" grep -qx 'pause ticks: [23]' <<<"$out"
check "the keys typed ahead were discarded: the wait lasted until the later key" \
  grep -qx 'wait ticks: [23][0-9]' <<<"$out"
check "the later key was taken and nothing is left" grep -qx 'left: \[\]' <<<"$out"
finish
