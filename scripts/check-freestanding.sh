#!/usr/bin/env bash
# Fails on any symbol the core library of the DOS build (built freestanding
# for real mode) needs from outside itself beyond the tiny runtime a DOS host
# supplies. Run by ctest in the DOS build: check-freestanding.sh LIBRARY.
set -euo pipefail
library=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# What the objects refer to and none of them defines.
nm -u "$library" | awk 'NF == 2 { print $2 }' | sort -u >"$out/undefined"
nm --defined-only "$library" | awk 'NF == 3 { print $3 }' | sort -u >"$out/defined"
comm -23 "$out/undefined" "$out/defined" >"$out/needed"

# memory and string basics, operator new and delete, the library's
# __throw_* hooks, 64-bit division, static-local guards, and the host's
# own entry (called by main).
allowed='^(memcpy|memmove|memset|memcmp|memchr|strlen'
allowed+='|_Z(nw|na|dl|da)[a-zA-Z0-9_]*'
allowed+='|_ZSt[0-9]+__throw_[a-z_]+[a-zA-Z0-9_]*'
allowed+='|__u?(div|mod|divmod)di[34]'
allowed+='|__cxa_guard_(acquire|release|abort)'
allowed+='|_ZN8tiercopy8platform9runOnHost[a-zA-Z0-9_]*)$'
if grep -Ev "$allowed" "$out/needed" >"$out/unexpected"; then
  echo "the core, compiled freestanding for real mode, needs symbols outside its runtime:" >&2
  c++filt <"$out/unexpected" >&2
  exit 1
fi
echo "the core, built freestanding for real mode, needs only:"
c++filt <"$out/needed" | sed 's/^/  /'
