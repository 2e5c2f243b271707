#!/usr/bin/env bash
# Checks the Windows build against the Linux one and its release zip: for
# every caller of the example node (and a failing one), both programs give
# the same console bytes and leave the same node files; the zip holds the
# stripped programs with their version resource and no path of the build
# machine, a README.TXT for Windows with the Windows error table, the three
# manual pages written for Windows, the licence and the runtime's licences
# as DOS text, the example of three nodes, on which the unpacked .exe runs
# and the unpacked check finds what README.TXT shows, the bridge with its
# Windows files, and the DOS archive's files. No Windows text names a Linux
# path or command outside a part marked for Linux.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/checks.sh"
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
    set_caller "$node/PCBOARD.SYS" "$caller"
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
# The zip: the programs, README.TXT, the three manual pages as text, the
# bridge's files, the licences, the DOS archive's files in DOS, and
# examples/nodes as EXAMPLE.
dos_files=('$$LOGON.BAT' DOSBOX.CNF FILE_ID.DIZ LICENSE.TXT TIERCOPY.CFG TIERCOPY.DOC TIERCOPY.EXE)
expected=$( (printf "$top/DOS/%s\n" "${dos_files[@]}"
  printf "$top/%s\n" LICENSE.TXT README.TXT RUNTIME-LICENSES.TXT TIERCOPY-BRIDGE.TXT TIERCOPY-CHECK.TXT TIERCOPY.BAT \
  TIERCOPY.TXT start-tiercopy-bridge.cmd tiercopy-bridge.conf tiercopy-bridge.exe tiercopy-check.exe tiercopy.exe \
  windows-start-at-logon.txt
  find examples/nodes -type f | sed "s|^examples/nodes|$top/EXAMPLE|") | LC_ALL=C sort)
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$root/$zip")
packed=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$packed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$packed") || true
  echo "zip contents differ" >&2
  exit 1
fi
unpacked=$work/zip/$top
diff -r examples/nodes "$unpacked/EXAMPLE" || { echo "the zip's EXAMPLE is not examples/nodes" >&2; exit 1; }
# The DOS folder is the DOS archive unpacked, the files of the DOS build's
# TIERCOPY.ZIP when there is one.
archive=build/windows/dos/TIERCOPY.ZIP
[ ! -f build/dos/TIERCOPY.ZIP ] || archive=build/dos/TIERCOPY.ZIP
mkdir "$work/archive"
(cd "$work/archive" && cmake -E tar xf "$root/$archive")
diff -r "$work/archive" "$unpacked/DOS" || { echo "the zip's DOS is not $archive unpacked" >&2; exit 1; }
for text in README.TXT TIERCOPY.TXT TIERCOPY-BRIDGE.TXT TIERCOPY-CHECK.TXT LICENSE.TXT RUNTIME-LICENSES.TXT TIERCOPY.BAT \
  start-tiercopy-bridge.cmd tiercopy-bridge.conf windows-start-at-logon.txt; do
  awk '!/\r$/ { bad = 1 } END { exit bad }' "$unpacked/$text" || { echo "$text has a line without CR LF" >&2; exit 1; }
done
awk '{ sub(/\r$/, "") } length > 79 { print FILENAME ":" FNR ": " length " columns"; bad = 1 } END { exit bad }' \
  "$unpacked/README.TXT" >&2 || { echo "README.TXT has lines of 80 columns or more" >&2; exit 1; }
for page in TIERCOPY TIERCOPY-BRIDGE TIERCOPY-CHECK; do
  name=$(echo "$page" | tr 'A-Z' 'a-z')
  grep -q '^SYNOPSIS' "$unpacked/$page.TXT" && grep -q "^ *$name" "$unpacked/$page.TXT" ||
    { echo "$page.TXT is not the manual page of $name" >&2; exit 1; }
  # Unhyphenated: a line ends in a hyphen only where the page's own text has
  # one, so every name of a program, a variable or a file stays whole.
  awk 'FNR == NR { gsub(/\\-/, "-"); gsub(/\\%/, ""); source = source " " $0; next }
       { sub(/\r$/, "") }
       broken != "" { sub(/^ +/, ""); split($0, next_word, /[^A-Za-z0-9_.]/)
                      if (!index(source, broken next_word[1])) { print FILENAME ":" FNR ": " broken next_word[1]; bad = 1 } }
       { broken = match($0, /[A-Za-z0-9_]+-$/) ? substr($0, RSTART) : "" }
       END { exit bad }' "man/$name.1" "$unpacked/$page.TXT" >&2 ||
    { echo "$page.TXT hyphenates a word across lines" >&2; exit 1; }
done
grep -q 'TIERCOPY_DRIVE_C=D:\\BBS' "$unpacked/TIERCOPY.TXT" || { echo "TIERCOPY.TXT breaks TIERCOPY_DRIVE_C=D:\\BBS" >&2; exit 1; }
# README.TXT: Windows steps, the error table with the Windows fixes, and no Linux commands.
readme=$unpacked/README.TXT
# Rows whose Windows note starts with "-" are numbers the Windows program never gives.
while IFS='|' read -r number message windows; do
  case "$windows" in
    -*) if grep -qF "$number  $message" "$readme"; then echo "README.TXT lists error $number, which Windows never gives" >&2; exit 1; fi ;;
    *) grep -qF "$number  $message" "$readme" || { echo "README.TXT lacks error $number" >&2; exit 1; } ;;
  esac
done < <(awk -F'\t' 'NR > 1 { print $1 "|" $2 "|" $6 }' docs/errors.tsv)
for windows in 'attrib -r' 'attrib -h -s' 'holds open' 'DOS\TIERCOPY.EXE' 'DOS subsystem of 32-bit Windows' 'tiercopy-bridge.conf' \
  'TIERCOPY < NUL' 'SET PATH=Z:\;C:\PCB' 'tiercopy-check.exe' '64-bit Windows only' 'no SHARE'; do
  grep -qF -- "$windows" "$readme" || { echo "README.TXT does not say \"$windows\"" >&2; exit 1; }
done
# Linux words stand only in a part marked for Linux: a paragraph (and the
# indented lines under it) that begins "On Linux". DOSBOX.CNF's one mount line
# is quoted where README.TXT says what to put in its place.
linux_words='dmesg|df -i|apt-get|cmake|chmod|chown|/srv/|/usr/|/etc/|/dev/null|host root|systemd|systemctl|SIGTERM|SIGINT|inotify|unix2dos|dos2unix|logrotate'
for text in README.TXT TIERCOPY.TXT TIERCOPY-BRIDGE.TXT TIERCOPY-CHECK.TXT windows-start-at-logon.txt tiercopy-bridge.conf; do
  tr -d '\r' <"$unpacked/$text" | awk -v words="$linux_words" -v name="$text" '
    /^[ \t]*$/ { marked = 0; next }
    /^[ \t]*On Linux/ { marked = 1 }
    !marked && $0 ~ words && $0 !~ /mount c \/srv\/dos\/c to mount c/ { print name ": " $0; bad = 1 }
    END { exit bad }' >&2 || { echo "$text names Linux outside a part marked for Linux" >&2; exit 1; }
done
grep -qF 'Permission is hereby granted' "$unpacked/LICENSE.TXT" || { echo "LICENSE.TXT is not the licence" >&2; exit 1; }
for runtime in winpthreads mingw-w64 'GCC RUNTIME LIBRARY EXCEPTION'; do
  grep -qiF -- "$runtime" "$unpacked/RUNTIME-LICENSES.TXT" ||
    { echo "RUNTIME-LICENSES.TXT has no licence of $runtime" >&2; exit 1; }
done
# Every setting line of the bridge's configuration is one the bridge knows.
if grep -vE '^(#.*|(program|drive|node|look) .+|)'$'\r''$' "$unpacked/tiercopy-bridge.conf"; then
  echo "tiercopy-bridge.conf has a line the bridge does not know" >&2; exit 1
fi
# The programs: stripped, with a version resource naming the program and the version.
version=${top#tiercopy-}
version=${version%-windows-x86_64}
for program in tiercopy tiercopy-bridge; do
  if x86_64-w64-mingw32-objdump -h "$unpacked/$program.exe" | grep -q '\.debug'; then
    echo "$program.exe is not stripped" >&2; exit 1
  fi
  if grep -qaF -- "$root/" "$unpacked/$program.exe"; then
    echo "$program.exe holds a path of the build machine ($root)" >&2; exit 1
  fi
  strings=$(tr -d '\000' <"$unpacked/$program.exe")
  grep -qaF "OriginalFilename$program.exe" <<<"$strings" && grep -qaF "FileVersion$version" <<<"$strings" ||
    { echo "$program.exe has no version resource of $version" >&2; exit 1; }
done
printf '%s\r\n' 'Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]' 'Writing new Security file...' \
  'Normal Program Termination...............' >"$work/complete.out"
example="$unpacked/EXAMPLE"
(cd "$example/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$example/C" bash "$root/scripts/wine.sh" "$unpacked/tiercopy.exe" \
  </dev/null >"$work/zip.out" 2>/dev/null)
cmp "$work/complete.out" "$work/zip.out" && [ -f "$example/C/PCB/NODE1/SEC/20" ] ||
  { echo "the unpacked program did not run on the unpacked example node" >&2; exit 1; }
# The check at work as README.TXT shows it: the lines it quotes of the
# report on the example's node 1 are the report's own.
cp -R examples/nodes "$work/fresh"
report=$(cd "$work/fresh/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$work/fresh/C" bash "$root/scripts/wine.sh" \
  "$unpacked/tiercopy-check.exe" 2>/dev/null | tr -d '\r' || true)
quoted=$(tr -d '\r' <"$readme" | awk '/^  5\. What a run now would do/ { inside = 1 } inside && /^  No problems found/ { print; exit }
  inside && !/^ *\.\.\.$/ && !/^ *$/ { print }')
[ -n "$quoted" ] || { echo "README.TXT shows no report of tiercopy-check.exe" >&2; exit 1; }
while IFS= read -r line; do
  grep -qxF -- "${line#  }" <<<"$report" || { echo "README.TXT shows \"$line\", which tiercopy-check.exe does not print" >&2; echo "$report" >&2; exit 1; }
done <<<"$quoted"
echo "windows zip: $(basename "$zip") as expected"
