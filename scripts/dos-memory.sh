#!/usr/bin/env bash
# Measures the conventional memory TIERCOPY.EXE needs: in a headless DOSBox,
# LOADFIX takes more and more memory away and the example node's run is
# tried after each step, with MEM telling what was free. The figure is the
# least free memory, in KiB as MEM shows it, with which the run is complete.
# The documentation quotes it as "NN KiB of conventional memory free".
#   dos-memory.sh           measures and prints the figure
#   dos-memory.sh --check   measures and checks that every document quotes it
#   dos-memory.sh --write   measures and puts it into every document
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
exe=${TIERCOPY_DOS_BUILD:-$root/build/dos}/TIERCOPY.EXE
[ -f "$exe" ] || { echo "no $exe (cmake --preset dos && cmake --build --preset dos)" >&2; exit 2; }
documents=(README.md docs/dos.md docs/errors.tsv man/tiercopy.1 packaging/windows/README.TXT.in
  src/check/inspect/dos_memory.cpp tests/check/check_cases_test.cpp)
phrase='KiB of conventional memory free'

work=$(mktemp -d /tmp/tcmemXXXX)
trap 'rm -rf "$work"' EXIT
banner='Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]'
printf '%s\r\n' "$banner" 'Writing new Security file...' 'Normal Program Termination...............' >"$work/complete"

# One DOSBox session: a run after each LOADFIX of the given sizes. A run
# that failed may have deleted the file OLDFILE.$$$ names, so each starts
# without one. Prints "free-KiB complete|other" for each size.
probe() {  # sizes...
  rm -rf "$work/c" "$work/out"
  cp -R examples/node/C "$work/c"
  local lines=() k
  for k in "$@"; do
    lines+=("LOADFIX -$k > NUL" "MEM > Y:\\M$k.TXT" 'IF EXIST OLDFILE.$$$ DEL OLDFILE.$$$'
      "TIERCOPY < NUL > Y:\\R$k.TXT" 'LOADFIX -F > NUL')
  done
  bash scripts/dosbox.sh -m "c=$work/c" -w 'C:\PCB\NODE1' -o "$work/out" -p "$exe" -- "${lines[@]}"
  for k in "$@"; do
    local free
    free=$(tr -d '\r' <"$work/out/M$k.TXT" | awk '/free conventional/ { print $1 + 0 }')
    if cmp -s "$work/out/R$k.TXT" "$work/complete"; then echo "$free complete"; else echo "$free other"; fi
  done
}

# Coarse steps over a wide range first, then single KiB below the last
# complete run of them.
coarse=$(probe $(seq 100 8 620))
last=$(awk '$2 == "complete" { k = NR } END { print k }' <<<"$coarse")
[ -n "$last" ] || { echo "no run was complete, with $(head -n 1 <<<"$coarse" | cut -d' ' -f1) KiB free or less" >&2; exit 1; }
start=$((100 + (last - 1) * 8))
fine=$(probe $(seq "$start" 1 $((start + 8))))
need=$(awk '$2 == "complete" { low = $1 } END { print low }' <<<"$fine")
echo "TIERCOPY.EXE: a complete run with $need $phrase (MEM), in DOSBox"

case "${1:-}" in
  --write)
    for document in "${documents[@]}"; do
      NEED=$need perl -0pi -e 's/\d+(\s+KiB\s+of\s+conventional\s+memory\s+free)/$ENV{NEED}$1/g' "$document"
    done
    echo "written into ${documents[*]}" ;;
  --check)
    status=0
    for document in "${documents[@]}"; do
      # The phrase may be broken across lines.
      quoted=$(perl -0ne 'print "$1\n" while /(\d+)\s+KiB\s+of\s+conventional\s+memory\s+free/g' "$document" |
        sort -u | tr '\n' ' ')
      [ "$quoted" = "$need " ] ||
        { echo "$document quotes ${quoted:-nothing}, measured $need: run scripts/dos-memory.sh --write" >&2; status=1; }
    done
    exit $status ;;
  "") ;;
  *) echo "dos-memory.sh: unknown option $1" >&2; exit 2 ;;
esac
