#!/usr/bin/env bash
# Compiles every core source as freestanding real-mode code, as the DOS
# build will, and fails on any symbol the core would need from outside
# itself beyond the tiny runtime a DOS host supplies.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/freestanding
rm -rf "$out"
mkdir -p "$out"
flags=(-std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -Os -Wall -Wextra -Werror -Isrc)

# The core: every source under src/ but the host folders, what hosts with
# folders share, and the two tools.
mapfile -t sources < <(find src -name '*.cpp' \
  -not -path 'src/platform/posix/*' -not -path 'src/platform/win32/*' \
  -not -path 'src/platform/memory/*' -not -path 'src/platform/dos/*' -not -path 'src/platform/folders/*' \
  -not -path 'src/check/*' -not -path 'src/bridge/*' | sort)
for source in "${sources[@]}"; do
  g++ "${flags[@]}" -c "$source" -o "$out/$(echo "$source" | tr / _).o"
done

# What the objects refer to and none of them defines.
nm -u "$out"/*.o | awk 'NF == 2 { print $2 }' | sort -u >"$out/undefined"
nm --defined-only "$out"/*.o | awk 'NF == 3 { print $3 }' | sort -u >"$out/defined"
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
echo "${#sources[@]} core sources compile freestanding for real mode; they need only:"
c++filt <"$out/needed" | sed 's/^/  /'
