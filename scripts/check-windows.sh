#!/usr/bin/env bash
# Checks the Windows build against the Linux one and its release zip: for
# every caller of the example node (and a failing one), both programs give
# the same console bytes and leave the same node files; the zip holds the
# .exe, the README and the manual page as DOS text, the example node, on
# which the unpacked .exe runs, and the bridge with its Windows files.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux=$root/build/release/tiercopy
windows=$root/build/windows/tiercopy.exe
for program in "$linux" "$windows"; do
  [ -f "$program" ] || { echo "missing $program: build the release and windows presets first" >&2; exit 1; }
done
work=$(mktemp -d /tmp/tcwincheckXXXX)
trap 'rm -rf "$work"' EXIT

# Runs a program twice in a fresh copy of the example installation, as its
# logon batch file would (in C:\PCB\NODE1, its folder C as drive C:): first
# for the caller of record $2, then for the next record, so that the second
# run deletes what the first wrote.
runs() {  # name record command...
  local dir="$work/$1" record=$2 name=$1
  shift 2
  mkdir -p "$dir" && cp -R examples/node/. "$dir/"
  local node="$dir/C/PCB/NODE1"
  for caller in "$record" $((record + 1)); do
    printf "$(printf '\\%03o' "$caller")\\000" | dd of="$node/PCBOARD.SYS" bs=1 seek=23 conv=notrunc status=none
    (cd "$node" && TIERCOPY_DRIVE_C="$dir/C" "$@" </dev/null >>"$work/$name.out" 2>/dev/null)
  done
  # The log's first line holds the time of the run.
  [ ! -f "$node/TIERCOPY.ERR" ] || sed -i 's/ on [0-9-]* at [0-9:]* / on DATE at TIME /' "$node/TIERCOPY.ERR"
}

for record in 0 1 2 3 4 5; do
  runs "linux-$record" "$record" setsid -w "$linux"
  runs "windows-$record" "$record" bash "$root/scripts/wine.sh" "$windows"
  cmp "$work/linux-$record.out" "$work/windows-$record.out" ||
    { echo "console bytes differ for caller $record" >&2; exit 1; }
  diff -r "$work/linux-$record" "$work/windows-$record" ||
    { echo "node files differ for caller $record" >&2; exit 1; }
done
echo "the Windows program: the same console bytes and node files as the Linux one for callers 0 to 6"


(cd build/windows && rm -f tiercopy-*.zip && cpack >/dev/null)
zip=$(ls build/windows/tiercopy-*-windows-x86_64.zip)
top=$(basename "$zip" .zip)
expected="$top/DOS/TIERCOPY.EXE
$top/EXAMPLE/C/PCB/GEN/MEMBER.TXT
$top/EXAMPLE/C/PCB/GEN/SUPPORT.TXT
$top/EXAMPLE/C/PCB/GEN/SYSOP.TXT
$top/EXAMPLE/C/PCB/GEN/VISITOR.TXT
$top/EXAMPLE/C/PCB/MAIN/USERS
$top/EXAMPLE/C/PCB/NODE1/\$\$LOGON.BAT
$top/EXAMPLE/C/PCB/NODE1/PCBOARD.DAT
$top/EXAMPLE/C/PCB/NODE1/PCBOARD.SYS
$top/EXAMPLE/C/PCB/NODE1/TIERCOPY.CFG
$top/README.TXT
$top/TIERCOPY.BAT
$top/TIERCOPY.TXT
$top/start-tiercopy-bridge.cmd
$top/tiercopy-bridge.exe
$top/tiercopy.exe
$top/windows-start-at-logon.txt"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$root/$zip")
packed=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$packed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$packed") || true
  echo "zip contents differ" >&2
  exit 1
fi
for text in README.TXT TIERCOPY.TXT TIERCOPY.BAT start-tiercopy-bridge.cmd windows-start-at-logon.txt; do
  awk '!/\r$/ { bad = 1 } END { exit bad }' "$work/zip/$top/$text" ||
    { echo "$text has a line without CR LF" >&2; exit 1; }
done
grep -q '^SYNOPSIS' "$work/zip/$top/TIERCOPY.TXT" && grep -q 'TIERCOPY_DRIVE_X' "$work/zip/$top/TIERCOPY.TXT" ||
  { echo "TIERCOPY.TXT is not the manual page" >&2; exit 1; }
printf '%s\r\n' 'Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]' 'Writing new Security file...' \
  'Normal Program Termination...............' >"$work/complete.out"
example="$work/zip/$top/EXAMPLE"
(cd "$example/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$example/C" bash "$root/scripts/wine.sh" "$work/zip/$top/tiercopy.exe" \
  </dev/null >"$work/zip.out" 2>/dev/null)
cmp "$work/complete.out" "$work/zip.out" && [ -f "$example/C/PCB/GEN/20" ] ||
  { echo "the unpacked program did not run on the unpacked example node" >&2; exit 1; }
echo "windows zip: $(basename "$zip") as expected"
