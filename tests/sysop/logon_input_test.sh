#!/usr/bin/env bash
# Every $$LOGON.BAT the project ships starts the program with its standard
# input from NUL, and says why in a REM line before it: a run whose log
# cannot be written waits for a key when its input is the console, and an
# unattended node would wait for good. A line naming TIERCOPY.BAT (the
# bridge's batch) is exempt; without the extension DOS prefers TIERCOPY.EXE,
# so a CALL of TIERCOPY counts as the program.
#   logon_input_test.sh [FILE|DIR]...   default: the repository's examples
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -gt 0 ] || set -- "$root/examples"
files=()
for target in "$@"; do
  if [ -d "$target" ]; then
    while IFS= read -r -d '' file; do files+=("$file"); done < <(find "$target" -iname '$$LOGON.BAT' -print0)
  else
    files+=("$target")
  fi
done
[ ${#files[@]} -gt 0 ] || { echo "no \$\$LOGON.BAT in $*" >&2; exit 1; }

status=0
for file in "${files[@]}"; do
  if ! awk '
    { sub(/\r$/, ""); line = toupper($0); sub(/^[ \t]*@?[ \t]*/, "", line) }
    line ~ /^REM/ { if (line ~ /NUL/) explained = 1; next }
    {
      n = split(line, words, /[ \t]+/); i = 1
      while (i < n && words[i] ~ /^(CALL|LOADFIX|LH|LOADHIGH|-[0-9]+)$/) i++
      name = words[i]; sub(/^.*[\\:]/, "", name)
      if (name !~ /^TIERCOPY(\.EXE|\.COM)?$/) next
      calls++
      if (line !~ /<[ \t]*NUL([ \t]|$)/) { print FILENAME ":" FNR ": the program reads the console: " $0; bad = 1 }
      else if (!explained) { print FILENAME ":" FNR ": no REM line before it says why its input is NUL"; bad = 1 }
    }
    END {
      if (!calls) { print FILENAME ": calls no TIERCOPY"; bad = 1 }
      exit bad
    }' "$file" >&2; then
    status=1
  else
    echo "${file#"$root"/}: TIERCOPY < NUL"
  fi
done
[ $status = 0 ] && echo "${#files[@]} logon batch files: the program never waits for a key"
exit $status
