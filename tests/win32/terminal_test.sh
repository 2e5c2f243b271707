#!/usr/bin/env bash
# The Windows program on a real terminal: tmux runs the .exe under wine,
# whose console is the tmux pane, and the screen is read back.
#   terminal_test.sh WINE_RUNNER TIERCOPY_EXE EXAMPLE_INSTALLATION
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
runner=$1 program=$2 example=$3
command -v tmux >/dev/null || { echo "tmux is not installed: terminal tests skipped"; exit 0; }

socket=
work=$(mktemp -d /tmp/tcwinXXXX)
failures=0
cleanup() {
  [ -z "$socket" ] || tmux -L "$socket" kill-server >/dev/null 2>&1
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A fresh copy of the example installation, whose folder C is drive C:;
# prints the node directory. With "record0", its caller is record 0 (which
# fails with 63), with "readonly-log" its log cannot be written.
node() {
  local base="$work/$1"
  local dir="$base/C/PCB/NODE1"
  shift
  mkdir -p "$base" && cp -R "$example/." "$base/"
  for change in "$@"; do
    case "$change" in
      record0) set_caller "$dir/PCBOARD.SYS" 0 ;;
      readonly-log) : >"$dir/TIERCOPY.ERR" && chmod a-w "$dir/TIERCOPY.ERR" ;;
    esac
  done
  echo "$dir"
}

# Starts the program in a new terminal of the given size, after filling the
# screen, so that clearing it shows; DONE gets its exit status. Wine's
# console takes the terminal's cursor to stand at the top left when it
# starts (its first row goes wherever the cursor is), so it is put there.
start() {  # dir columns rows [redirections]
  [ -z "$socket" ] || tmux -L "$socket" kill-server >/dev/null 2>&1
  socket="tiercopy-win32-$$-$(basename "${1%/C/PCB/NODE1}")"
  tmux -L "$socket" -f /dev/null new-session -d -x "$2" -y "$3" \
    "seq 1 40; printf '\\033[H'; cd '$1' && TIERCOPY_DRIVE_C='${1%/PCB/NODE1}' '$runner' '$program' ${4:-}; echo \$? > DONE; exec sleep 600"
}

wait_done() {  # dir [tenths of a second]
  for _ in $(seq "${2:-300}"); do
    [ -f "$1/DONE" ] && return 0
    sleep 0.1
  done
  return 1
}

screen() { tmux -L "$socket" capture-pane -p | sed 's/ *$//'; }
cursor() { tmux -L "$socket" display-message -p '#{cursor_y} #{cursor_x}' | awk '{ print $1 + 1, $2 + 1 }'; }

# The expected rows, then blank rows up to the screen's height.
rows() {  # height row...
  local height=$1
  shift
  printf '%s\n' "$@"
  for _ in $(seq $(($# + 1)) "$height"); do echo; done
}

check() {  # what expected actual
  if [ "$2" = "$3" ]; then
    return 0
  fi
  echo "FAILED: $1"
  diff <(echo "$2") <(echo "$3") | sed 's/^/    /'
  failures=$((failures + 1))
  return 1
}

banner='Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]'
writing='Writing new Security file...'
termination='Normal Program Termination...............'
trap_rows=("An error has occurred, please notify the author:" "" "" "Error # 63" "" "" "")
report='Path/File access error in line No line number in module TIERCOPY at address '

dir=$(node complete)
start "$dir" 80 25
wait_done "$dir" || echo "the complete run did not end"
check "a complete run shows three lines on a cleared screen" "$(rows 25 "$banner" "$writing" "$termination")" "$(screen)" &&
  check "the cursor ends below them" "4 1" "$(cursor)" &&
  check "exit status" "0" "$(cat "$dir/DONE")" &&
  check "the security file" "$(cat "$example/C/PCB/GEN/MEMBER.TXT")" "$(cat "$dir/../GEN/20")" &&
  echo "ok - complete run"

dir=$(node trap record0)
start "$dir" 80 25
wait_done "$dir" || echo "the failed run did not end"
check "the trap's lines follow the banner" "$(rows 25 "$banner" "${trap_rows[@]}")" "$(screen)" &&
  check "the cursor after the trap" "9 1" "$(cursor)" &&
  echo "ok - trap lines"

dir=$(node fatal record0 readonly-log)
start "$dir" 80 25
if wait_done "$dir" 15; then
  check "the fatal path waits for a key" "waiting" "ended"
else
  shown=$(screen)
  check "the fatal report and the key prompt" \
    "$(printf '%s\n' "Error # 63" "" "$report" "" "Hit any key to return to system")" \
    "$(echo "$shown" | sed -n '5p;9p;10p;12p;13p' | sed "s/^\(${report//\//\\/}\).*/\1/")" &&
    tmux -L "$socket" send-keys x &&
    { wait_done "$dir" || true; } &&
    check "a key ends the run with status 0" "0" "$(cat "$dir/DONE" 2>/dev/null)" &&
    check "the key is not echoed" "$(printf '%s\n' "Hit any key to return to system" "")" "$(screen | sed -n '13p;14p')" &&
    echo "ok - fatal path waits for one key"
fi

dir=$(node stdin record0 readonly-log)
start "$dir" 80 25 "< /dev/null"
if wait_done "$dir"; then
  check "no key prompt with input redirected" "" "$(screen | sed -n '13p')" &&
    check "the report is shown" "Path/File access error" "$(screen | sed -n '10p' | cut -c1-22)" &&
    echo "ok - no key wait with standard input redirected"
else
  check "no key wait with standard input redirected" "ended" "waiting"
fi

dir=$(node stdout record0 readonly-log)
start "$dir" 80 25 "> OUT.TXT"
if wait_done "$dir"; then
  check "the screen is cleared and stays blank" "$(rows 25)" "$(screen)" &&
    check "no key prompt in the output" "0" "$(grep -c 'Hit any key' "$dir/OUT.TXT")" &&
    check "the report is in the output" "1" "$(grep -c 'Path/File access error' "$dir/OUT.TXT")" &&
    echo "ok - no key wait with standard output redirected"
else
  check "no key wait with standard output redirected" "ended" "waiting"
fi

dir=$(node small record0)
start "$dir" 80 6
wait_done "$dir" || echo "the run on a small screen did not end"
# Eight line ends in a window of five rows: the last four lines remain.
check "line ends scroll the text window only" "$(rows 6 "Error # 63")" "$(screen)" &&
  check "the cursor on the small screen" "5 1" "$(cursor)" &&
  echo "ok - small screen scrolls"

dir=$(node narrow)
start "$dir" 40 25
wait_done "$dir" || echo "the run on 40 columns did not end"
check "forty columns wrap the banner and the termination line" \
  "$(rows 25 "${banner:0:40}" "${banner:40}" "$writing" "${termination:0:40}" ".")" "$(screen)" &&
  check "the cursor on 40 columns" "6 1" "$(cursor)" &&
  echo "ok - forty columns"

if [ "$failures" -gt 0 ]; then
  echo "$failures terminal checks failed"
  exit 1
fi
echo "all terminal checks passed"
