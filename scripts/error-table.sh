#!/usr/bin/env bash
# The error table lives in docs/errors.tsv (number, message, cause, fix; the
# cause and fix in Markdown with `code` spans). This script makes the table
# of README.md and the list of the manual page from it.
#
#   error-table.sh           checks that both are as made from the table and
#                            that every message is the program's own text
#   error-table.sh --write   rewrites both from the table
set -euo pipefail
cd "$(dirname "$0")/.."
table=docs/errors.tsv
readme=README.md
manual=man/tiercopy.1
begin_note="error table: made from $table by scripts/error-table.sh --write; edit that file"
end_note="end of error table"

markdown() {
  echo "<!-- $begin_note -->"
  echo "| Error | Message | What causes it on a node | What to do |"
  echo "|---|---|---|---|"
  awk -F'\t' 'NR > 1 { printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4 }' "$table"
  echo "<!-- $end_note -->"
}

roff() {
  echo ".\\\" $begin_note"
  awk -F'\t' '
    # Markdown code spans become bold and unhyphenated; backslashes and minus
    # signs are escaped.
    function roff(text,    out, i, c, bold) {
      gsub(/\\/, "\\(rs", text)
      gsub(/ -/, " \\-", text)
      out = ""; bold = 0
      for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "`") { out = out (bold ? "\\fR" : "\\fB\\%"); bold = !bold } else out = out c
      }
      return out
    }
    NR > 1 {
      printf ".TP\n.B \"%s %s\"\n%s\n.br\nWhat to do: %s\n", $1, $2, roff($3), roff($4)
    }' "$table"
  echo ".\\\" $end_note"
}

# The file with the block between the two marker lines replaced by stdin.
replaced() {  # file begin-pattern end-pattern
  BLOCK=$(cat) awk -v begin="$2" -v end="$3" '
    index($0, begin) { print ENVIRON["BLOCK"]; skipping = 1; found = 1; next }
    skipping && index($0, end) { skipping = 0; next }
    !skipping { print }
    END { if (!found) exit 3 }' "$1"
}

status=0
header=$(head -n 1 "$table")
[ "$header" = "$(printf 'number\tmessage\tcause\tfix')" ] || { echo "$table: unexpected header: $header" >&2; exit 1; }
awk -F'\t' 'NR > 1 && (NF != 4 || $1 !~ /^[0-9]+$/) { print FILENAME ":" NR ": needs four fields, a number first"; bad = 1 }
            NR > 2 && $1 + 0 <= last { print FILENAME ":" NR ": numbers must rise"; bad = 1 }
            NR > 1 { last = $1 + 0 } END { exit bad }' "$table" >&2 || status=1

# Each message as the program's own message table gives it.
messages=$(find src -name messages.cpp | head -n 1)
[ -n "$messages" ] || { echo "no messages.cpp under src" >&2; exit 1; }
while IFS=$'\t' read -r number message _; do
  grep -qF "{$number, \"$message\"}" "$messages" ||
    { echo "$table: $number \"$message\" is not the program's text in $messages" >&2; status=1; }
done < <(tail -n +2 "$table")

for target in "$readme" "$manual"; do
  if [ "$target" = "$readme" ]; then made=$(markdown | replaced "$target" "$begin_note" "$end_note"); else
    made=$(roff | replaced "$target" "$begin_note" "$end_note"); fi || {
    echo "$target: no block marked \"$begin_note\"" >&2; status=1; continue; }
  if [ "${1:-}" = "--write" ]; then
    printf '%s\n' "$made" >"$target"
  elif [ "$made" != "$(cat "$target")" ]; then
    diff <(cat "$target") <(printf '%s\n' "$made") >&2 || true
    echo "$target: the error table differs from $table (run scripts/error-table.sh --write)" >&2
    status=1
  fi
done
[ $status -ne 0 ] || [ "${1:-}" = "--write" ] || echo "error table: README.md and the manual page match $table"
exit $status
