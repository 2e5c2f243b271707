#!/usr/bin/env bash
# Checks TIERCOPY.EXE, run in a headless DOSBox, against the Linux program:
# the same console bytes, node files and log lines (apart from the date) on
# the example node for callers 0 to 6, on every damaged node of the
# error-table test, where tiercopy-check --dos must also foresee the number
# of TIERCOPY.EXE, and on lines, fields and texts up to 32,767 bytes long
# (there the check too, the edge of DOS memory among them). Where DOS itself
# decides otherwise, the node is named with the reason and must differ; a
# node whose fixture holds a lock or a mount or a deleted working directory
# alive is named and left out (a copy has none of them). Last, host links
# under the mounted folder, which DOSBox follows where the Linux program
# refuses, and files DOSBox's user may not read: the check must foresee
# TIERCOPY.EXE's number there.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/checks.sh"
cd "$(dirname "$0")/.."
root=$PWD
# ctest names the programs of its build; by hand, the release and dos presets'.
linux=${TIERCOPY_LINUX:-$root/build/release/tiercopy}
dos=${TIERCOPY_DOS_EXE:-$root/build/dos/TIERCOPY.EXE}
sysop=${TIERCOPY_SYSOP_TESTS:-$root/build/release/tiercopy_sysop_tests}
check=${TIERCOPY_CHECK:-$root/build/release/tiercopy-check}
for program in "$linux" "$dos" "$sysop"; do
  [ -f "$program" ] || { echo "missing $program: build the release (with tests) and dos presets first" >&2; exit 1; }
done
# Short names: the Linux program sees each folder by its DOS form.
work=$(mktemp -d /tmp/tcdXXXXX)
trap 'rm -rf "$work"' EXIT

# Nodes where DOS decides otherwise, and why.
declare -A dos_decides=(
  [E57_a_template_whose_reads_fail_with_an_I_O_error]="DOSBox sees a host file of size 0 whose reads fail as an empty file"
  [E68_drive_C__mapped_to_a_folder_that_does_not_hold_the_node]="DOS has no drive variables: the node directory is always on a drive"
  [E68_a_node_directory_whose_name_has_no_DOS_form]="DOSBox gives the name an 8.3 name of its own (MY~1.DIR), so the directory has a DOS form"
)
# Nodes where tiercopy-check --dos cannot know what DOSBox does, and why.
declare -A check_cannot=(
  [E68_a_node_directory_whose_name_has_no_DOS_form]="DOSBox's own short name for the node's folder is no rule the check can follow"
  [E57_a_template_whose_reads_fail_with_an_I_O_error]="DOSBox's reading of a file whose reads fail is its own"
)
# Where the run is on DOS when that is not the directory's own name.
declare -A dos_where=(
  [E68_a_node_directory_whose_name_has_no_DOS_form]='C:\MY~1.DIR'
)

undated() {  # node dir: the log's first line holds the time of the run
  [ ! -f "$1/TIERCOPY.ERR" ] || sed -i 's/ on [0-9-]* at [0-9:]* / on DATE at TIME /' "$1/TIERCOPY.ERR"
}

# The Linux program in a node directory, with drive variables.
run_linux() {  # dir out env...
  local dir=$1 out=$2
  shift 2
  (cd "$dir" && env "$@" setsid -w "$linux" </dev/null >>"$out" 2>/dev/null)
}

# TIERCOPY.EXE in DOSBox, its output redirected: the drive folder mounted as C:.
run_dos() {  # drive dosdir out
  bash scripts/dosbox.sh -m "c=$1" -w "$2" -o "$work/y" -p "$dos" -- 'TIERCOPY > Y:\OUT.TXT'
  cat "$work/y/OUT.TXT" >>"$3"
  rm -rf "$work/y"
}

same() {  # a b: console bytes and node files
  cmp -s "$1.out" "$2.out" && diff -r "$1" "$2" >/dev/null
}

echo "== the example node, callers 0 to 6"
caller_of() {  # file record: the caller's record in a copy of PCBOARD.SYS
  set_caller "$1" "$2"
}
for record in 0 1 2 3 4 5; do
  for side in linux dos; do
    mkdir -p "$work/$side-$record" && cp -R examples/node/. "$work/$side-$record/"
  done
  # Two runs each, as at two logons: the second deletes what the first wrote.
  node=$work/linux-$record/C/PCB/NODE1
  for caller in "$record" $((record + 1)); do
    caller_of "$node/PCBOARD.SYS" "$caller"
    run_linux "$node" "$work/linux-$record.out" "TIERCOPY_DRIVE_C=$work/linux-$record/C"
  done
  node=$work/dos-$record/C/PCB/NODE1
  for caller in "$record" $((record + 1)); do
    caller_of "$node/PCBOARD.SYS" "$caller"
    run_dos "$work/dos-$record/C" 'C:\PCB\NODE1' "$work/dos-$record.out"
  done
  for side in linux dos; do undated "$work/$side-$record/C/PCB/NODE1"; done
  same "$work/linux-$record" "$work/dos-$record" || {
    diff "$work/linux-$record.out" "$work/dos-$record.out" || true
    diff -r "$work/linux-$record" "$work/dos-$record" || true
    echo "caller $record: TIERCOPY.EXE differs from the Linux program" >&2
    exit 1
  }
done
echo "the same console bytes, node files and log lines for callers 0 to 6"

echo "== the damaged nodes of the error-table test"
TIERCOPY_DAMAGED_NODES=$work/damaged "$sysop" --gtest_filter='Fixtures/ErrorTableRun.*' >/dev/null
agreed=0 decided=0 held=0 count=0 foreseen=0 unforeseen=0
for info in "$work"/damaged/*.info; do
  name=$(basename "$info" .info)
  count=$((count + 1))
  l=$work/l$count d=$work/d$count
  if grep -qx 'held 1' "$info"; then
    echo "  left out: $name (its fixture holds a lock, a mount or a deleted directory that a copy lacks)"
    held=$((held + 1))
    continue
  fi
  where=$(awk '$1 == "where" { print $2 }' "$info")
  rel=${where#@}
  cp -a "$work/damaged/$name" "$l" && cp -a "$work/damaged/$name" "$d"
  envs=()
  while read -r _ variable value; do envs+=("$variable=$l${value#@}"); done < <(grep '^env ' "$info" || true)
  run_linux "$l$rel" "$l.out" "${envs[@]}"
  # On DOS the node is drive C:, the directory named as DOS names it.
  dosdir=${dos_where[$name]:-C:$(echo "${rel:-/}" | tr '/' '\\' | tr '[:lower:]' '[:upper:]')}
  # What tiercopy-check --dos says the run in DOSBox ends with, asked first,
  # for the user DOSBox runs as (scripts/dosbox.sh gives that user the folder).
  judged=()
  if [ "$(id -u)" = 0 ]; then
    chown -R "${TIERCOPY_DOS_USER:-tiercopy-dos}" "$d"
    judged=(--user "${TIERCOPY_DOS_USER:-tiercopy-dos}")
  fi
  predicted=$(cd "$d$rel" 2>/dev/null && TIERCOPY_DRIVE_C="$d" "$check" --dos "${judged[@]}" --json 2>/dev/null |
    sed -n 's/^  "run": {.*"error": \([0-9]*\),.*/\1/p') || true
  run_dos "$d" "$dosdir" "$d.out"
  shown=$(tr -d '\r' <"$d.out" | sed -n 's/^Error # \([0-9]*\) $/\1/p' | head -1)
  if [ "${predicted:-none}" = "${shown:-0}" ]; then
    foreseen=$((foreseen + 1))
  elif [ -n "${check_cannot[$name]:-}" ]; then
    echo "  the check cannot foresee: $name: ${check_cannot[$name]}"
  else
    echo "$name: tiercopy-check --dos predicts ${predicted:-nothing}, TIERCOPY.EXE ends with ${shown:-0}" >&2
    unforeseen=$((unforeseen + 1))
  fi
  undated "$l$rel" && undated "$d$rel"
  if same "$l" "$d"; then
    agreed=$((agreed + 1))
    [ -z "${dos_decides[$name]:-}" ] || { echo "$name: the same on DOS, though listed as DOS's own decision" >&2; exit 1; }
  elif [ -n "${dos_decides[$name]:-}" ]; then
    echo "  DOS decides otherwise: $name: ${dos_decides[$name]}"
    decided=$((decided + 1))
  else
    diff "$l.out" "$d.out" || true
    diff -r "$l" "$d" || true
    echo "$name: TIERCOPY.EXE differs from the Linux program" >&2
    exit 1
  fi
done
echo "damaged nodes: $agreed the same, $decided decided by DOS, $held left out"
echo "tiercopy-check --dos: the number of TIERCOPY.EXE in DOSBox foreseen on $foreseen nodes, missed on $unforeseen"
[ "$unforeseen" = 0 ] || { echo "tiercopy-check --dos missed the number of $unforeseen damaged nodes" >&2; exit 1; }

echo "== a name with blanks at its end"
# Line 29 ends in blanks: both hosts take them as padding and open USERS.
for side in l d; do
  mkdir -p "$work/b$side" && cp -R examples/node/. "$work/b$side/"
  awk 'NR == 29 { printf "%s  \r\n", substr($0, 1, length($0) - 1); next } { print }' \
    "$work/b$side/C/PCB/NODE1/PCBOARD.DAT" >"$work/dat" && mv "$work/dat" "$work/b$side/C/PCB/NODE1/PCBOARD.DAT"
done
run_linux "$work/bl/C/PCB/NODE1" "$work/bl.out" "TIERCOPY_DRIVE_C=$work/bl/C"
run_dos "$work/bd/C" 'C:\PCB\NODE1' "$work/bd.out"
undated "$work/bl/C/PCB/NODE1" && undated "$work/bd/C/PCB/NODE1"
same "$work/bl" "$work/bd" && [ -f "$work/bd/C/PCB/GEN/20" ] && [ ! -e "$work/bl/C/PCB/MAIN/USERS  " ] ||
  { echo "line 29 with trailing blanks: the hosts differ" >&2; exit 1; }
echo "  line 29 with trailing blanks: both open USERS (level 20)"

echo "== long texts: lines, fields and texts up to 32,767 bytes"
# Each case changes a copy of the example node (in $n, the node directory)
# on both sides. Where DOS may give 14 (its 64 KiB data segment holds two
# texts of that size at once, or a line past 32,766 bytes when the store runs
# out first), a case is named with the reason; every other case gives the
# same bytes. A case listed for 14 that gives the same bytes is told so; one
# that gives 7 (a name being normalised finds no room), or the fatal report
# of 7 (the trap finds no room to log), is by the rule too. On every case
# tiercopy-check --dos must foresee the numbers of TIERCOPY.EXE.
bytes() { head -c "$1" /dev/zero | tr '\0' "$2"; }
dat_line() {  # number text: line number of PCBOARD.DAT
  awk -v k="$1" -v p="$2" 'NR == k { printf "%s\r\n", p; next } { print }' "$n/PCBOARD.DAT" >"$n/DAT.NEW"
  mv "$n/DAT.NEW" "$n/PCBOARD.DAT"
}
table() {  # second entry: the four entries of the example, the second one given
  printf '4\r\n"VISITOR.TXT",10\r\n%s\r\n"SUPPORT.TXT",50\r\n"SYSOP.TXT",110\r\n' "$1" >"$n/TIERCOPY.CFG"
}
long_case() {  # name setup [reason for a 14 on DOS]
  local name=$1 setup=$2 reason=${3:-} side
  for side in l d; do
    rm -rf "$work/t$side" && mkdir -p "$work/t$side" && cp -R examples/node/. "$work/t$side/"
    n=$work/t$side/C/PCB/NODE1 g=$work/t$side/C/PCB/GEN
    eval "$setup"
  done
  run_linux "$work/tl/C/PCB/NODE1" "$work/tl.out" "TIERCOPY_DRIVE_C=$work/tl/C"
  # What tiercopy-check --dos says TIERCOPY.EXE ends with, the limits of its heap included.
  local predicted shown
  # Its error number and that of a fatal report (7 when the trap has no memory left to log).
  predicted=$(cd "$work/td/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$work/td/C" "$check" --dos --json 2>/dev/null |
    sed -n 's/^  "run": {.*"error": \([0-9]*\), "fatal": \([0-9]*\).*/\1 \2/p') || true
  run_dos "$work/td/C" 'C:\PCB\NODE1' "$work/td.out"
  shown=$(tr -d '\r' <"$work/td.out" | sed -n 's/^Error # \([0-9]*\) $/\1/p' | head -1)
  local fatal=0
  if grep -q '^Out of memory in line ' <(tr -d '\r' <"$work/td.out"); then fatal=7
  elif grep -q ' in module TIERCOPY at address ' <(tr -d '\r' <"$work/td.out"); then fatal=other; fi
  [ "${predicted:-none}" = "${shown:-0} $fatal" ] ||
    { echo "$name: tiercopy-check --dos predicts ${predicted:-nothing}, TIERCOPY.EXE ends with ${shown:-0} $fatal" >&2; exit 1; }
  undated "$work/tl/C/PCB/NODE1" && undated "$work/td/C/PCB/NODE1"
  local native
  native=$(tr -d '\r' <"$work/tl.out" | sed -n 's/^Error # \([0-9]*\) $/error \1/p')
  native=${native:-complete}
  if same "$work/tl" "$work/td"; then
    echo "  the same bytes: $name ($native)"
    [ -z "$reason" ] || echo "    (listed for 14 on DOS, $reason: DOS had room)"
  elif [ -n "$reason" ] && grep -qE '^(Error # (7|14) |Out of memory in line )' <(tr -d '\r' <"$work/td.out"); then
    echo "  out of memory on DOS by the rule: $name (error $shown, fatal $fatal; $reason; Linux: $native)"
  else
    diff "$work/tl.out" "$work/td.out" || true
    echo "$name: TIERCOPY.EXE differs from the Linux program" >&2
    exit 1
  fi
  rm -rf "$work/tl" "$work/td" "$work/tl.out" "$work/td.out"
}
two="two texts of that size held at once"
record='OLDFILE.$$$'
for length in 16384 32766 32767; do
  long_case "a template line of $length bytes" "{ bytes $length t; printf '\r\nend\r\n'; } >\$g/MEMBER.TXT"
  long_case "line 1 of PCBOARD.DAT of $length bytes" "dat_line 1 \"\$(bytes $length a)\""
  long_case "line 25 (the prefix) of $length bytes" "dat_line 25 \"\$(bytes $length p)\""
  long_case "line 29 (the users file) of $length bytes" "dat_line 29 \"\$(bytes $length u)\""
  long_case "OLDFILE.\$\$\$ of one line of $length bytes" "bytes $length o >\"\$n/\$record\""
  long_case "a template name field of $length bytes" "table \"\$(bytes $length m),20\""
  long_case "a level field of $length bytes" "table \"\\\"MEMBER.TXT\\\",\$(bytes $length 2)\""
done
long_case "a template of LF lines, 19,140 bytes" \
  'for i in $(seq 1 330); do printf "line %04d of a template with LF line ends, quite long ...\n" "$i"; done >$g/MEMBER.TXT'
# Near the edge of the heap: the prefix and a name made from it, with a
# third block asked for beside them (7 for a name being normalised, 14 for a
# text). The check's model of the heap must see the same edges.
for length in 17775 17776 17791 17792; do
  long_case "line 25 (the prefix) of $length bytes, near the edge of DOS memory" \
    "dat_line 25 \"\$(bytes $length p)\"" "$two"
done
long_case "a prefix of 32,000 bytes joined with a template name of 767" \
  "dat_line 25 \"\$(bytes 32000 p)\"; table \"\$(bytes 767 m),20\"" "$two"
long_case "a prefix of 32,000 bytes joined with a template name of 768" \
  "dat_line 25 \"\$(bytes 32000 p)\"; table \"\$(bytes 768 m),20\""
# A line or field is counted before it is stored: past 32,766 bytes it is 5
# before the store is asked for room.
long_case "a template line of 40,000 bytes" "bytes 40000 t >\$g/MEMBER.TXT"
long_case "line 25 of 40,000 bytes" "dat_line 25 \"\$(bytes 40000 p)\""
long_case "a template name field of 40,000 bytes" "table \"\$(bytes 40000 m),20\""
long_case "a template line of 17,000 bytes, then three of 32,766" \
  "{ bytes 17000 t; printf '\r\n'; for i in 1 2 3; do bytes 32766 \$i; printf '\r\n'; done; } >\$g/MEMBER.TXT"

echo "== where DOS decides otherwise by design"
# A template with a long host name: Linux finds it by its eight-and-three
# form, DOSBox only by a short name of its own.
for side in l d; do
  mkdir -p "$work/n$side" && cp -R examples/node/. "$work/n$side/"
  mv "$work/n$side/C/PCB/GEN/MEMBER.TXT" "$work/n$side/C/PCB/GEN/membertemplate"
  sed -i 's/"MEMBER.TXT"/"MEMBERTE.MPL"/' "$work/n$side/C/PCB/NODE1/TIERCOPY.CFG"
done
run_linux "$work/nl/C/PCB/NODE1" "$work/nl.out" "TIERCOPY_DRIVE_C=$work/nl/C"
run_dos "$work/nd/C" 'C:\PCB\NODE1' "$work/nd.out"
grep -q 'Normal Program Termination' "$work/nl.out" && grep -q 'Error # 53' "$work/nd.out" ||
  { echo "a long template name: not as docs/dos.md says" >&2; exit 1; }
echo "  a template named membertemplate: Linux finds it as MEMBERTE.MPL, DOSBox knows it only as MEMBER~1 (53)"

echo "== host links and unreadable files under the mounted folder"
# DOSBox follows a link wherever it leads, for reading, writing and
# deleting, where the Linux program refuses (75); a link that leads nowhere,
# or round in a circle, it does not show (53). tiercopy-check --dos must
# foresee the number of TIERCOPY.EXE on each, judged for the user DOSBox runs as.
link_case() {  # name setup (in $n the node, $g the security directory, $o a folder on no drive) expected
  local name=$1 setup=$2 expected=$3 side predicted shown native judged=()
  for side in l d; do
    rm -rf "$work/k$side" && mkdir -p "$work/k$side/OUT" && cp -R examples/node/. "$work/k$side/"
    n=$work/k$side/C/PCB/NODE1 g=$work/k$side/C/PCB/GEN o=$work/k$side/OUT
    eval "$setup"
  done
  if [ "$(id -u)" = 0 ]; then
    chown -R "${TIERCOPY_DOS_USER:-tiercopy-dos}" "$work/kd"
    judged=(--user "${TIERCOPY_DOS_USER:-tiercopy-dos}")
  fi
  predicted=$(cd "$work/kd/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$work/kd/C" "$check" --dos "${judged[@]}" --json 2>/dev/null |
    sed -n 's/^  "run": {.*"error": \([0-9]*\),.*/\1/p') || true
  run_dos "$work/kd/C" 'C:\PCB\NODE1' "$work/kd.out"
  shown=$(tr -d '\r' <"$work/kd.out" | sed -n 's/^Error # \([0-9]*\) $/\1/p' | head -1)
  [ "${shown:-0}" = "$expected" ] || { echo "$name: TIERCOPY.EXE in DOSBox ends with ${shown:-0}, not $expected" >&2; exit 1; }
  [ "${predicted:-none}" = "${shown:-0}" ] ||
    { echo "$name: tiercopy-check --dos predicts ${predicted:-nothing}, TIERCOPY.EXE ends with ${shown:-0}" >&2; exit 1; }
  run_linux "$work/kl/C/PCB/NODE1" "$work/kl.out" "TIERCOPY_DRIVE_C=$work/kl/C"
  native=$(tr -d '\r' <"$work/kl.out" | sed -n 's/^Error # \([0-9]*\) $/\1/p' | head -1)
  echo "  $name: DOSBox ${shown:-0} as foreseen (Linux: ${native:-0})"
  rm -rf "$work/kl" "$work/kd" "$work/kl.out" "$work/kd.out"
}
record='OLDFILE.$$$'
link_case "a template linked to a file on no drive" \
  'mv $g/MEMBER.TXT $o/MEMBER.TXT && ln -s $o/MEMBER.TXT $g/MEMBER.TXT' 0
link_case "a security file linked to a file on no drive" 'echo old >$o/20 && ln -s $o/20 $g/20' 0
link_case "a security file linked to nothing" 'ln -s $o/NONE $g/20' 0
link_case "a previous security file linked to a file on no drive" \
  'echo old >$o/20 && ln -s $o/20 $g/20 && printf "C:\\\\PCB\\\\GEN\\\\20\r\n" >"$n/$record"' 0
link_case "a template linked to nothing" 'rm $g/MEMBER.TXT && ln -s $o/NONE $g/MEMBER.TXT' 53
link_case "a template linked round in a circle" 'rm $g/MEMBER.TXT && ln -s MEMBER.TXT $g/MEMBER.TXT' 53
link_case "PCBOARD.DAT linked round in a circle" 'rm $n/PCBOARD.DAT && ln -s PCBOARD.DAT $n/PCBOARD.DAT' 53
link_case "a security file linked round in a circle" 'ln -s 20 $g/20' 53
link_case "a previous security file linked round in a circle" \
  'ln -s 20 $g/20 && printf "C:\\\\PCB\\\\GEN\\\\20\r\n" >"$n/$record"' 53
# A file that DOSBox's user may not read DOSBox reports as missing, where the
# Linux program, run by that user, is refused it (75).
link_case "a template that DOSBox's user may not read" 'chmod 200 $g/MEMBER.TXT' 53
link_case "PCBOARD.DAT that DOSBox's user may not read" 'chmod 200 $n/PCBOARD.DAT' 53
link_case "a template linked to a file on no drive that DOSBox's user may not read" \
  'mv $g/MEMBER.TXT $o/MEMBER.TXT && chmod 200 $o/MEMBER.TXT && ln -s $o/MEMBER.TXT $g/MEMBER.TXT' 53
