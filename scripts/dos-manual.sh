#!/usr/bin/env bash
# Writes TIERCOPY.DOC, the DOS sysop's manual of the DOS archive, as plain
# text to stdout: the sections of docs/dos.md between its TIERCOPY.DOC marks,
# reflowed to 78 columns with no Markdown left, then the error table with
# the DOS notes. Host commands for Linux (```sh blocks) stand under a line
# "On Linux:". ASCII only, so that it reads the same in code page 437; a
# character beyond it, or a code line too long for 80 columns, fails.
#   dos-manual.sh VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:?dos-manual.sh needs the version}
source=docs/dos.md

title="Tiercopy $version for DOS"
echo "$title"
printf '%s\n' "$title" | tr -c '\n' '='
awk -v width=78 '
  function inline(text,    out, i, c, code) {
    # [text](#anchor) is the text; code marks go, and blanks inside them
    # are kept from breaking.
    while (match(text, /\[[^]]*\]\([^)]*\)/)) {
      link = substr(text, RSTART + 1, RLENGTH - 2); sub(/\]\(.*$/, "", link)
      text = substr(text, 1, RSTART - 1) link substr(text, RSTART + RLENGTH)
    }
    out = ""; code = 0
    for (i = 1; i <= length(text); i++) {
      c = substr(text, i, 1)
      if (c == "`") code = !code; else out = out (code && c == " " ? "\001" : c)
    }
    return out
  }
  function flush(    n, words, i, line, out) {
    if (paragraph == "") return
    n = split(inline(paragraph), words, " ")
    line = first words[1]
    for (i = 2; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > width) { print restore(line); line = hang words[i] }
      else line = line " " words[i]
    }
    print restore(line)
    last = line
    paragraph = ""
  }
  function restore(text) { gsub(/\001/, " ", text); return text }
  function spaces(n,    s) { s = ""; while (n-- > 0) s = s " "; return s }
  function dashes(n,    s) { s = ""; while (n-- > 0) s = s "-"; return s }
  /<!-- TIERCOPY.DOC begins/ { inside = 1; next }
  /<!-- TIERCOPY.DOC ends/ { flush(); inside = 0; next }
  !inside { next }
  /[^\t -~]/ { print FILENAME ":" FNR ": a character beyond ASCII" > "/dev/stderr"; failed = 1 }
  code {
    if ($0 ~ /^ *```$/) { code = 0; print ""; next }
    line = substr($0, code_strip + 1)
    # A comment that would pass 80 columns is left out, and a longer shell
    # line goes on in the next with a backslash.
    if (length(code_indent line) > 80) sub(/[ \t]+#.*$/, "", line)
    while (shell && length(code_indent line) > 80) {
      cut = 0
      for (i = 78 - length(code_indent); i > 1; i--) if (substr(line, i, 1) == " ") { cut = i; break }
      if (!cut) break
      print code_indent substr(line, 1, cut) "\\"
      line = "  " substr(line, cut + 1)
    }
    if (length(code_indent line) > 80) { print FILENAME ":" FNR ": a code line beyond 80 columns" > "/dev/stderr"; failed = 1 }
    print code_indent line
    next
  }
  /^ *```/ {
    flush()
    match($0, /^ */); code_strip = RLENGTH
    code_indent = spaces(indent + 4)
    shell = $0 ~ /```sh$/
    if (shell && last !~ /On Linux:$/) print spaces(indent + 2) "On Linux:"
    code = 1
    next
  }
  /^## / { flush(); indent = 0; heading = substr($0, 4); print ""; print heading; print dashes(length(heading)); print ""; next }
  /^# / { next }
  /^[ \t]*$/ { flush(); if (!blank) print ""; blank = 1; next }
  { blank = 0 }
  /^ *([0-9]+\.|-) / {
    flush()
    match($0, /^ *([0-9]+\.|-) /)
    marker = substr($0, 1, RLENGTH)
    indent = RLENGTH
    first = marker; hang = spaces(indent)
    paragraph = substr($0, RLENGTH + 1)
    next
  }
  {
    if (paragraph == "") {
      match($0, /^ */)
      if (RLENGTH == 0) indent = 0
      first = spaces(indent); hang = first
      paragraph = substr($0, RLENGTH + 1)
    } else paragraph = paragraph " " substr($0, match($0, /[^ ]/))
  }
  END { flush(); exit failed }
' "$source" | cat -s
echo
echo "Errors"
echo "------"
echo
echo "Every number the program can show on a DOS node, with its message, what"
echo "causes it and the fix:"
echo
bash scripts/error-table.sh --text dos
