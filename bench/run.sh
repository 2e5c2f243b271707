#!/usr/bin/env bash
# Benchmarks a complete run of the release binary against its floors and
# prints a table. It only reports; it never fails on a slow machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-41}
bash "$root/scripts/deps.sh"
build="$root/build/program"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIERCOPY_STATIC=ON -DTIERCOPY_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
tool="$build/bench-tools"
mkdir -p "$tool"
for program in empty blockcopy; do
  cc -O2 -static -o "$tool/$program" "$root/bench/$program.c"
done
cc -O2 -o "$tool/timer" "$root/bench/timer.c"
tiercopy="$build/tiercopy"

work=$(mktemp -d /tmp/benchXXX)
trap 'rm -rf "$work"' EXIT

# A node from the example, with the caller at a chosen record.
make_node() {  # dir record
  mkdir -p "$1"
  cp -R "$root/examples/node/." "$1/"
  printf "$(printf '\\%03o\\%03o' $(($2 & 255)) $(($2 >> 8)))" |
    dd of="$1/PCBOARD.SYS" bs=1 seek=23 conv=notrunc status=none
}
time_of() {  # dir command... -> median microseconds
  "$tool/timer" "$runs" "$@" | cut -d' ' -f1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf '| %-52s | %12s | %s\n' "$1" "$2" "$3"; }

echo "Each figure is the median of $runs runs, in microseconds."
echo
row "case" "median us" "ratio"
row "----" "---------" "-----"

make_node "$work/node" 2
empty=$(time_of "$work/node" "$tool/empty")
row "empty static program (floor)" "$empty" "1.00"
example=$(time_of "$work/node" "$tiercopy")
row "complete run, example node" "$example" "$(ratio "$example" "$empty") x empty"
cpt=$(time_of "$work/node" /bin/cp SECURITY/MEMBER.TXT SECURITY/CPCOPY)
row "cp of the template" "$cpt" "run is $(ratio "$example" "$cpt") x cp"

# Users files of 10 and of 32,767 records, the caller last.
for records in 10 32767; do
  make_node "$work/users$records" "$records"
  head -c $((records * 400)) /dev/zero | tr '\0' 'u' > "$work/users$records/MAIN/USERS"
  printf '\024' | dd of="$work/users$records/MAIN/USERS" bs=1 seek=$(((records - 1) * 400 + 107)) conv=notrunc status=none
  t=$(time_of "$work/users$records" "$tiercopy")
  row "users file of $records records, caller last" "$t" "$(ratio "$t" "$example") x example"
  eval "users_$records=$t"
done

# Large templates of CR LF lines.
for mib in 1 10; do
  node="$work/big$mib"
  make_node "$node" 2
  awk -v size=$((mib * 1048576)) 'BEGIN { line = "A line of a large template, as a sysop might write it, in CR LF.\r"; n = 0;
        while (n < size) { print line; n += length(line) + 1 } }' > "$node/SECURITY/MEMBER.TXT"
  bytes=$(stat -c %s "$node/SECURITY/MEMBER.TXT")
  t=$(time_of "$node" "$tiercopy")
  c=$(time_of "$node" /bin/cp SECURITY/MEMBER.TXT SECURITY/CPCOPY)
  b=$(time_of "$node" "$tool/blockcopy" SECURITY/MEMBER.TXT SECURITY/BLKCOPY)
  mbps=$(awk -v n="$bytes" -v t="$t" 'BEGIN { printf "%.0f MB/s", n / t }')
  row "$mib MiB template ($mbps)" "$t" "$(ratio "$t" "$c") x cp, $(ratio "$t" "$b") x 512-byte loop"
done

# The node inside a directory of 10,000 other entries.
crowd="$work/crowd"
mkdir -p "$crowd"
(cd "$crowd" && seq -f "entry%05g" 1 10000 | xargs touch)
make_node "$crowd/node" 2
t=$(time_of "$crowd/node" "$tiercopy")
row "node among 10,000 entries" "$t" "$(ratio "$t" "$example") x example"

if command -v valgrind >/dev/null; then
  make_node "$work/count" 2
  instructions=$(cd "$work/count" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$tiercopy" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }')
  row "instructions of a complete run (callgrind)" "$instructions" "goal 150,000"
fi
bash "$root/bench/bridge.sh"
