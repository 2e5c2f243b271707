#!/usr/bin/env bash
# Makes sure what the build and the tests need is installed: installs the
# missing Debian packages when run as root, otherwise says what to install.
#   deps.sh            the Linux build
#   deps.sh tests      and its tests
#   deps.sh dos        the DOS build (g++ -m16) and its tests in DOSBox
#   deps.sh windows    the Windows cross build and its tests under wine, with
#                      GoogleTest built for Windows once into build/mingw-gtest
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

missing=()
command -v g++ >/dev/null || missing+=(g++)
command -v cmake >/dev/null || missing+=(cmake)
command -v make >/dev/null || missing+=(make)
case "${1:-}" in
  tests)
    [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
    command -v tmux >/dev/null || missing+=(tmux)
    command -v man >/dev/null || missing+=(man-db)
    command -v groff >/dev/null || missing+=(groff-base)
    command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
    command -v lintian >/dev/null || missing+=(lintian)
    command -v logrotate >/dev/null || missing+=(logrotate)
    command -v strace >/dev/null || missing+=(strace)
    command -v dosbox >/dev/null || missing+=(dosbox)
    # The freestanding check compiles the core for real mode.
    echo | g++ -m16 -x c++ -include cstring -c -o /dev/null - 2>/dev/null || missing+=(g++-multilib)
    ;;
  dos)
    echo | g++ -m16 -x c++ -include cstring -c -o /dev/null - 2>/dev/null || missing+=(g++-multilib)
    command -v dosbox >/dev/null || missing+=(dosbox)
    command -v objcopy >/dev/null || missing+=(binutils)
    ;;
  windows)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
    [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
    [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
    command -v tmux >/dev/null || missing+=(tmux)
    command -v groff >/dev/null || missing+=(groff-base)
    ;;
esac

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "missing: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

if [ "${1:-}" = windows ]; then
  # GoogleTest for Windows, built from Debian's sources; built again when the
  # sources or the toolchain file change.
  prefix="$root/build/mingw-gtest"
  stamp="$(dpkg-query -W -f '${Version}' googletest 2>/dev/null || echo unknown) $(cksum <"$root/cmake/mingw-w64.cmake")"
  if [ "$(cat "$prefix/stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "building GoogleTest for Windows into $prefix" >&2
    rm -rf "$prefix"
    work=$(mktemp -d /tmp/tcgtestXXXX)
    trap 'rm -rf "$work"' EXIT
    cmake -S /usr/src/googletest -B "$work" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
      -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/log" 2>&1 &&
      cmake --build "$work" -j 6 >>"$work/log" 2>&1 &&
      cmake --install "$work" >>"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    echo "$stamp" >"$prefix/stamp"
  fi
fi
