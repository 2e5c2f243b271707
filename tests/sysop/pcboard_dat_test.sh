#!/usr/bin/env bash
# Every PCBOARD.DAT under examples/ is a file the host could have written:
# 198 lines, each ended by CR LF, the version line first, and on each line a
# value of the kind docs/pcboard-dat-lines.tsv names. A line described as a
# directory holds a full DOS path ending in a backslash, one described as a
# file a full DOS path that does not; in a node directory NODEn, line 91 is
# n. Given files, it checks those instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
kinds=$root/docs/pcboard-dat-lines.tsv

check() {  # file
  awk -F'\t' -v file="$1" '
    FNR == NR { if (FNR > 1) { kind[$1] = $2; what[$1] = $3 }; next }
    function bad(message) { printf "%s line %d: %s (%s): \"%s\"\n", file, FNR, message, what[FNR], $0; failed = 1 }
    {
      lines = FNR
      if (sub(/\r$/, "") == 0) bad("does not end in CR LF")
      if (index($0, "\r")) bad("holds a CR")
      if (!(FNR in kind)) next
      if (kind[FNR] == "integer" && $0 !~ /^-?[0-9]+$/) bad("not an integer")
      if (kind[FNR] == "-1 or 0" && $0 !~ /^(-1|0)$/) bad("not -1 or 0")
      if (kind[FNR] == "hex" && $0 !~ /^[0-9A-F]+$/) bad("not a hex number")
      if (kind[FNR] == "text" && what[FNR] ~ /directory/ && $0 !~ /^[A-Z]:\\.*\\$/)
        bad("not a full DOS directory path ending in a backslash")
      if (kind[FNR] == "text" && what[FNR] ~ /file$/ && what[FNR] !~ /directory/ &&
          ($0 !~ /^[A-Z]:\\/ || $0 ~ /\\$/)) bad("not a full DOS file path")
      if (FNR == 1 && $0 !~ /^\*\*\* PCBoard Version 14\.5 data file \*\*\*$/) bad("not the version line")
      if (FNR == 91 && match(file, /NODE[0-9]+\/PCBOARD\.DAT$/) && $0 != substr(file, RSTART + 4, RLENGTH - 16))
        bad("not the number of its node directory")
    }
    END {
      if (lines != 198) { printf "%s: %d lines, not 198\n", file, lines; failed = 1 }
      exit failed
    }' "$kinds" "$1"
}

[ "$(awk 'END { print NR - 1 }' "$kinds")" = 198 ] || { echo "$kinds does not describe 198 lines" >&2; exit 1; }
status=0
count=0
while IFS= read -r -d '' dat; do
  check "$dat" >&2 || status=1
  count=$((count + 1))
done < <(if [ $# -gt 0 ]; then printf '%s\0' "$@"; else find "$root/examples" -name PCBOARD.DAT -print0; fi)
[ "$count" -gt 0 ] || { echo "no PCBOARD.DAT under examples/" >&2; exit 1; }
[ $status -eq 0 ] && echo "$count PCBOARD.DAT files: 198 lines of the right kinds each"
exit $status
