#!/usr/bin/env bash
# The error table lives in docs/errors.tsv: number, message, cause, fix, and
# then a column for each host (linux, windows, dos) with what is particular
# to it, empty where the hosts do not differ; the texts in Markdown with
# `code` spans. A note that starts with "-" says that the host never gives
# the number: that host's own text leaves the row out, and the rest of the
# note, if any, says why. This script makes the table of README.md and the
# list of the manual page from it, with every host's notes, and the plain
# text of one host. In the manual page the Linux and DOS notes, and the rows
# Windows never gives, stand under the condition !\nW, so that the page
# rendered with -rW1 is the Windows manual.
#
#   error-table.sh              checks that both are as made from the table
#                               and that every message is the program's own
#   error-table.sh --write      rewrites both from the table
#   error-table.sh --text HOST  writes the table for one host (linux, windows
#                               or dos) as plain text,
#                               in lines under 80 columns
set -euo pipefail
cd "$(dirname "$0")/.."
table=docs/errors.tsv
readme=README.md
manual=man/tiercopy.1
begin_note="error table: made from $table by scripts/error-table.sh --write; edit that file"
end_note="end of error table"

# The fix followed by each host's note, "On Linux: ...", in the order of the
# columns; NOTE(text) shapes a note's text for the output.
host_notes='
  function host_name(column) {
    return column == "linux" ? "Linux" : column == "windows" ? "Windows" : column == "dos" ? "DOS" : column
  }
  function note_text(i,    text) {
    text = $i
    if (substr(text, 1, 1) == "-") text = substr(text, 3)
    return text
  }
  function what_to_do(    out, i) {
    out = NOTE($4)
    for (i = 5; i <= NF; i++) if (note_text(i) != "") out = out separator(host[i]) "On " host_name(host[i]) ": " NOTE(note_text(i)) END_NOTE(host[i])
    return out
  }
  NR == 1 { for (i = 5; i <= NF; i++) host[i] = $i; next }'

markdown() {
  echo "<!-- $begin_note -->"
  echo "| Error | Message | What causes it on a node | What to do |"
  echo "|---|---|---|---|"
  awk -F'\t' "function NOTE(text) { return text } function END_NOTE(host) { return \"\" } $host_notes"'
    function separator(host) { return " " }
    { printf "| %s | %s | %s | %s |\n", $1, $2, $3, what_to_do() }' "$table"
  echo "<!-- $end_note -->"
}

# One host's table as plain text: the number and message, then the cause and
# the fix wrapped under them, with that host's note and no code marks.
plain() {  # host
  awk -F'\t' -v wanted="$1" '
    # A code span is never broken across lines.
    function wrap(label, text,    words, n, i, line, out, kept, code, c) {
      kept = ""; code = 0
      for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "`") code = !code; else kept = kept (code && c == " " ? "\001" : c)
      }
      n = split(label " " kept, words, " ")
      line = "    " words[1]
      for (i = 2; i <= n; i++) {
        if (length(line) + 1 + length(words[i]) > 78) { out = out line "\n"; line = "      " words[i] }
        else line = line " " words[i]
      }
      gsub(/\001/, " ", out); gsub(/\001/, " ", line)
      return out line "\n"
    }
    NR == 1 { for (i = 5; i <= NF; i++) if ($i == wanted) column = i; next }
    column && substr($column, 1, 1) == "-" { next }
    {
      fix = $4
      if (column && $column != "") fix = fix " " $column
      printf "%s  %s\n%s%s\n", $1, $2, wrap("Cause:", $3), wrap("Fix:", fix)
    }
    END { if (!column) { print "no column for the host " wanted > "/dev/stderr"; exit 1 } }' "$table"
}
if [ "${1:-}" = "--text" ]; then
  plain "${2:?--text needs a host: linux, windows or dos}"
  exit
fi

roff() {
  echo ".\\\" $begin_note"
  awk -F'\t' "function NOTE(text) { return roff(text) } $host_notes"'
    # Only the Windows notes stand in the Windows manual.
    function separator(host) { return host == "windows" ? "\n.br\n" : "\n.if !\\nW \\{\\\n.br\n" }
    function END_NOTE(host) { return host == "windows" ? "" : "\n.\\}" }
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
    {
      windows_never = substr($6, 1, 1) == "-"
      if (windows_never) print ".if !\\nW \\{\\"
      printf ".TP\n.B \"%s %s\"\n%s\n.br\nWhat to do: %s\n", $1, $2, roff($3), what_to_do()
      if (windows_never) print ".\\}"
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
[ "$header" = "$(printf 'number\tmessage\tcause\tfix\tlinux\twindows\tdos')" ] || { echo "$table: unexpected header: $header" >&2; exit 1; }
awk -F'\t' 'NR > 1 && (NF != 7 || $1 !~ /^[0-9]+$/) { print FILENAME ":" NR ": needs seven fields, a number first"; bad = 1 }
            NR > 1 && /[|]/ { print FILENAME ":" NR ": a | would end a cell of the Markdown table"; bad = 1 }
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
