#!/usr/bin/env bash
# Benchmarks tiercopy-bridge: the time from a request's creation to its done
# marker, less the run itself, and the processor time of the bridge while it
# watches 16 idle node directories. It only reports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-41}
idle=${IDLE_SECONDS:-10}
build="$root/build/program"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIERCOPY_STATIC=ON -DTIERCOPY_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
mkdir -p "$build/bench-tools"
timer="$build/bench-tools/request_timer"
cc -O2 -o "$timer" "$root/bench/request_timer.c"

work=$(mktemp -d /tmp/benchbridgeXXX)
bridge_pid=
trap '[ -z "$bridge_pid" ] || kill "$bridge_pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$root/bench/flat_node.sh"
make_node() { make_flat_node "$1"; }
# Processor time used so far by a process, in nanoseconds.
cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
row() { printf '| %-52s | %12s | %s\n' "$1" "$2" "$3"; }

echo
echo "tiercopy-bridge: medians of $runs requests, in microseconds."
echo
row "case" "median us" "note"
row "----" "---------" "----"
make_node "$work/node"
read -r run run_max < <("$timer" "$runs" "$work/node" direct "$build/tiercopy")
row "the run alone (as the bridge starts it)" "$run" "max $run_max"
"$build/tiercopy-bridge" "$work/node" 2>"$work/bridge.log" &
bridge_pid=$!
until grep -q serving "$work/bridge.log"; do sleep 0.05; done
read -r request request_max < <("$timer" "$runs" "$work/node" bridge)
row "request created to done marker" "$request" "max $request_max"
overhead=$(awk -v a="$request" -v b="$run" 'BEGIN { printf "%.1f", a - b }')
row "of which the bridge (goal: at most 50,000)" "$overhead" "$(awk -v o="$overhead" 'BEGIN { printf "%.1f ms", o / 1000 }')"
kill "$bridge_pid"
wait "$bridge_pid" || true

nodes=()
for i in $(seq 1 16); do
  make_node "$work/idle$i"
  nodes+=("$work/idle$i")
done
"$build/tiercopy-bridge" "${nodes[@]}" 2>"$work/idle.log" &
bridge_pid=$!
until grep -q serving "$work/idle.log"; do sleep 0.05; done
sleep 1
before=$(cpu_ns "$bridge_pid")
sleep "$idle"
after=$(cpu_ns "$bridge_pid")
share=$(awk -v n=$((after - before)) -v s="$idle" 'BEGIN { printf "%.4f %%", n / (s * 1e9) * 100 }')
row "idle with 16 node directories: CPU us in ${idle} s" "$(((after - before) / 1000))" "$share of one core (goal below 0.1 %)"
