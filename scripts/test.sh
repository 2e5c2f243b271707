#!/usr/bin/env bash
# Builds the DOS, release, sanitizer and Windows builds, warnings as
# errors, and runs every test in each (the DOS ones in DOSBox, the Windows
# ones under wine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh tests

jobs=$(nproc 2>/dev/null || echo 2)
echo "== the core compiled freestanding for real mode, and the runtime it needs"
bash scripts/check-freestanding.sh
echo "== DOS build (g++ -m16, freestanding) and its tests in DOSBox"
bash scripts/deps.sh dos
cmake --preset dos >/dev/null
cmake --build --preset dos -j "$jobs"
ctest --preset dos -j "$jobs"
for preset in release debug; do
  echo "== $preset build"
  # The release build also runs the end-to-end tests against TIERCOPY.EXE.
  dos=()
  [ "$preset" != release ] || dos=(-DTIERCOPY_DOS_BUILD="$PWD/build/dos")
  cmake --preset "$preset" -DTIERCOPY_TESTS=ON "${dos[@]}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
if command -v clang++ >/dev/null; then
  echo "== fuzz targets (clang, libFuzzer): a fixed number of runs over the seed corpus"
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIERCOPY_FUZZ=ON \
    -DTIERCOPY_TESTS=OFF -DTIERCOPY_WERROR=ON >/dev/null
  cmake --build build/fuzz -j "$jobs"
  ctest --test-dir build/fuzz -j "$jobs" --output-on-failure
else
  echo "== fuzz targets skipped: clang++ is not installed (apt-get install clang)"
fi
echo "== windows build (mingw-w64, static)"
bash scripts/deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "== windows tests under wine"
bash scripts/wine.sh ctest -j "$jobs"
echo "== windows program against the Linux one, and its zip"
bash scripts/check-windows.sh
echo "== the DOS program against the Linux one"
bash scripts/check-dos.sh
echo "== install tree, package and manual page"
bash scripts/check-install.sh
echo "== the commands of README.md"
bash scripts/check-readme.sh
echo "== no run left files in the repository root"
for stray in 'OLDFILE.$$$' TIERCOPY.CFG TIERCOPY.ERR PCBOARD.SYS; do
  [ ! -e "$stray" ] || { echo "a run left $stray in $(pwd)" >&2; exit 1; }
done

echo "== all tests passed"
