#!/usr/bin/env bash
# Runs every command of the documents, so that none can go stale: the sh
# blocks of README.md and docs/dos.md on this host, and the bat blocks of
# docs/dos.md (DOS lines) in a headless DOSBox started with the example
# configuration examples/dos/DOSBOX.CNF, with the DOS archive's files as
# drive A:. The install goes to a scratch prefix, the package install is
# simulated, long runs are cut short, the sysop's folder /srv/dos is a
# scratch folder, a DOSBox started with a node's configuration runs that
# node's $$LOGON.BAT headless and ends, and the test command itself (which
# is running this) is passed over, with every command it already ran as one
# of its stages (the file TIERCOPY_STAGES_RAN lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(mktemp -d /tmp/tcprefixXXXX)
sysop=$(mktemp -d /tmp/tcsysopXXXX)
log=$(mktemp /tmp/tcreadmeXXXX)
trap 'rm -rf "$prefix" "$sysop" "$log" /tmp/corpus' EXIT
export PATH=$prefix/bin:$PATH
documents=(README.md docs/dos.md)

# The commands of a document, in order: "sh<TAB>line", or "bat N<TAB>line"
# for the lines of its Nth bat block; comments after a command go.
commands() {  # document
  awk '/^ *```(sh|bat)$/ { kind = $0; sub(/^ *```/, "", kind); if (kind == "bat") blocks++; inside = 1; next }
       /^ *```/ { inside = 0; next }
       inside { sub(/^ +/, ""); sub(/[[:space:]]+#.*$/, ""); if ($0 != "") print (kind == "bat" ? "bat " blocks : kind) "\t" $0 }' "$1"
}

# The sysop's paths, in the scratch folders.
local_paths() {
  sed -e "s|/srv/dos|$sysop/srv/dos|g" -e "s|/usr/share/doc/tiercopy|$prefix/share/doc/tiercopy|g" \
    -e "s|/usr/share/tiercopy|$prefix/share/tiercopy|g"
}

fail() { cat "$log"; echo "$1" >&2; exit 1; }

# A DOSBox started with a node's configuration: headless, it runs the
# node's $$LOGON.BAT after the configuration's own [autoexec], and ends.
node_dosbox() {  # configuration
  local config=$1 out=$sysop/dosbox-out
  local_paths <"$config" >"$sysop/node.cnf"
  bash scripts/dosbox.sh -C "$sysop/node.cnf" -o "$out" --screen -- 'CALL $$LOGON.BAT' >"$log" 2>&1 </dev/null ||
    fail "DOSBox did not run the node of $config"
  grep -q '^Normal Program Termination' "$out/SCREEN.TXT" ||
    { tr -d '\r' <"$out/SCREEN.TXT" >>"$log"; fail "the logon in the DOSBox of $config did not complete"; }
  rm -rf "$out"
}

# The lines of a bat block in the DOSBox of the example configuration, C:
# the sysop's folder, A: the DOS archive's files; a screen that names a
# command DOS could not run, or a run that failed, fails.
archive=$sysop/archive
dos_block() {  # lines...
  [ -d "$sysop/srv/dos/c" ] || fail "a DOS block comes before any command made /srv/dos/c"
  if [ ! -d "$archive" ]; then
    mkdir "$archive" && (cd "$archive" && cmake -E tar xf "$root/build/dos/TIERCOPY.ZIP")
  fi
  local_paths <examples/dos/DOSBOX.CNF >"$sysop/example.cnf"
  local lines=() n=0 out=$sysop/dosbox-out line screen
  for line in "$@"; do
    n=$((n + 1))
    lines+=('CLS' "$line" "Y:\\SCRNDUMP Y:\\S$n.TXT")
  done
  bash scripts/dosbox.sh -C "$sysop/example.cnf" -m "a=$archive" -o "$out" -- "${lines[@]}" >"$log" 2>&1 </dev/null ||
    fail "DOSBox did not run the lines $*"
  n=0
  for line in "$@"; do
    n=$((n + 1))
    screen=$(tr -d '\r' <"$out/S$n.TXT" | head -n 25)
    if grep -qE 'Illegal command|An error has occurred|Hit any key' <<<"$screen"; then
      echo "$screen" >>"$log"; fail "DOS line failed in DOSBox: $line"
    fi
  done
  rm -rf "$out"
}

count=0
block=() block_name=""
flush_block() {
  [ ${#block[@]} -gt 0 ] || return 0
  printf '  DOS> %s\n' "${block[@]}"
  dos_block "${block[@]}"
  count=$((count + ${#block[@]}))
  block=() block_name=""
}
for document in "${documents[@]}"; do
  echo "  -- $document"
  while IFS=$'\t' read -r kind line; do
    if [ "$kind" != sh ]; then
      [ "$kind" = "$block_name" ] || flush_block
      block_name=$kind
      block+=("$(local_paths <<<"$line")")
      continue
    fi
    flush_block
    case "$line" in
      *scripts/test.sh*) echo "  (the test command: running now)"; continue ;;
      *--preset\ fuzz*|*clang++*|*build/fuzz*)
        command -v clang++ >/dev/null || { echo "  skipped, no clang++: $line"; continue; } ;;
    esac
    if [ -n "${TIERCOPY_STAGES_RAN:-}" ] && grep -qxF -- "$line" "$TIERCOPY_STAGES_RAN"; then
      echo "  (a stage of the test command: ran already) $line"
      count=$((count + 1))
      continue
    fi
    if [[ $line =~ ^(SDL_VIDEODRIVER=dummy\ )?dosbox\ -conf\ ([^ ]+)$ ]]; then
      echo "  \$ $line   (headless, with a logon)"
      node_dosbox "$(local_paths <<<"${BASH_REMATCH[2]}")"
      count=$((count + 1))
      continue
    fi
    # Installing goes to a scratch prefix; the package install is only simulated.
    command=${line/cmake --install build\/package/cmake --install build\/package --prefix $prefix}
    command=${command/apt-get install .\//apt-get install --simulate ./}
    command=${command/-max_total_time=600/-max_total_time=3}
    command=$(local_paths <<<"$command")
    echo "  \$ $command"
    if ! RUNS=3 IDLE_SECONDS=1 bash -c "$command" >"$log" 2>&1 </dev/null; then
      fail "command of $document failed: $line"
    fi
    count=$((count + 1))
  done < <(commands "$document")
  flush_block
done
test -x "$prefix/bin/tiercopy"
echo "README.md and docs/dos.md: $count commands ran"
