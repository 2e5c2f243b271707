#!/usr/bin/env bash
# Benchmarks tiercopy-check: how long it takes to answer on the example node
# and on nodes whose files are far larger than a host writes them (1 GB
# sparse, 300 MB of text), the median of several runs each. It only reports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
build="$root/build/program"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIERCOPY_STATIC=ON -DTIERCOPY_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target tiercopy-check >/dev/null

work=$(mktemp -d /tmp/benchcheckXXX)
trap 'rm -rf "$work"' EXIT

# The node of the case, made anew from the example installation.
make_node() {
  rm -rf "$work/C"
  cp -r "$root/examples/node/C" "$work/C"
  local node=$work/C/PCB/NODE1 gen=$work/C/PCB/GEN
  case $1 in
    example) ;;
    sparse-template) truncate -s 1G "$gen/MEMBER.TXT" ;;
    text-template) head -c 300000000 < <(yes $'DOWNLOADS 10\r') >"$gen/MEMBER.TXT" ;;
    sparse-oldfile) truncate -s 1G "$node/OLDFILE.\$\$\$" ;;
    sparse-table) truncate -s 1G "$node/TIERCOPY.CFG" ;;
    sparse-pcboard-dat) truncate -s 1G "$node/PCBOARD.DAT" ;;
    sparse-users) truncate -s 1G "$work/C/PCB/MAIN/USERS" ;;
  esac
}

printf '%-20s %12s\n' case "median ms"
for case in example sparse-template text-template sparse-oldfile sparse-table sparse-pcboard-dat sparse-users; do
  make_node "$case"
  times=()
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    (cd "$work/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$work/C" "$build/tiercopy-check" >/dev/null) || true
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  printf '%-20s %12s\n' "$case" "$median"
done
