#!/usr/bin/env bash
# Builds the DOS, release, sanitizer and Windows builds, warnings as
# errors, and runs every test in each (the DOS ones in DOSBox, the Windows
# ones under wine), then the commands of README.md and docs/dos.md. Each
# stage runs once: a documented command that a stage here already ran, word
# for word, is not run again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh tests

ran=$(mktemp /tmp/tcstagesXXXX)
trap 'rm -f "$ran"' EXIT
# Runs a stage's command and notes it for scripts/check-readme.sh.
stage() {  # title command
  echo "== $1"
  bash -c "$2"
  printf '%s\n' "$2" >>"$ran"
}

stage "DOS build (g++ -m16, freestanding)" "bash scripts/deps.sh dos"
stage "DOS build (g++ -m16, freestanding)" "cmake --preset dos && cmake --build --preset dos"
stage "DOS tests in DOSBox, and the core's needs beyond the DOS runtime" "ctest --preset dos -j 6"
# The release build also runs the end-to-end tests against TIERCOPY.EXE.
stage "release build and tests, the end-to-end ones and the byte comparison also against TIERCOPY.EXE" \
  "cmake --preset release -DTIERCOPY_DOS_BUILD=$PWD/build/dos && cmake --build --preset release -j 6 && ctest --preset release -j 6"
stage "sanitizer build and tests" "cmake --preset debug && cmake --build --preset debug -j 6 && ctest --preset debug -j 6"
if command -v clang++ >/dev/null; then
  stage "fuzz targets (clang, libFuzzer): a fixed number of runs over the seed corpus" \
    "cmake --preset fuzz && cmake --build --preset fuzz -j 6 && ctest --preset fuzz -j 6"
else
  echo "== fuzz targets skipped: clang++ is not installed (apt-get install clang)"
fi
stage "windows build (mingw-w64, static)" "bash scripts/deps.sh windows"
stage "windows build (mingw-w64, static)" "cmake --preset windows && cmake --build --preset windows"
stage "windows tests under wine" "bash scripts/wine.sh ctest -j 6"
stage "windows program against the Linux one, and its zip" "bash scripts/check-windows.sh"
stage "install tree, package and manual page" "bash scripts/check-install.sh"
echo "== the commands of README.md and docs/dos.md (the DOS ones in DOSBox)"
TIERCOPY_STAGES_RAN=$ran bash scripts/check-readme.sh
echo "== no run left files in the repository root"
for stray in 'OLDFILE.$$$' TIERCOPY.CFG TIERCOPY.ERR PCBOARD.SYS; do
  [ ! -e "$stray" ] || { echo "a run left $stray in $(pwd)" >&2; exit 1; }
done

echo "== all tests passed"
