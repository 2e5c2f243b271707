#!/usr/bin/env bash
# Benchmarks complete runs of the static release binary and prints a table.
# It only reports; it never fails on a slow machine.
#
#   bash bench/run.sh                 the program against its own floors
#   FLOOR=/path/to/floor bash ...     adds a column for another program that
#                                     does a run's job, measured in the same nodes
#   RUNS=101 bash ...                 more runs per timing (default 41)
#   TIERCOPY=/path/to/tiercopy bash   measures another build of the program,
#                                     such as one of an earlier commit
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-41}
floor=${FLOOR:-}
if [ -n "$floor" ]; then floor=$(cd "$(dirname "$floor")" && pwd)/$(basename "$floor"); fi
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
tiercopy=${TIERCOPY:-$build/tiercopy}

work=$(mktemp -d /tmp/benchXXX)
trap 'rm -rf "$work"' EXIT

# A flat node from the example installation, with a template of some 5 KB
# for the caller (record 2, level 20), run once so that the previous
# security file is there.
source "$root/bench/flat_node.sh"
make_node() {  # dir [record]
  make_flat_node "$1"
  local record=${2:-2}
  printf "$(printf '\\%03o\\%03o' $((record & 255)) $((record >> 8)))" |
    dd of="$1/PCBOARD.SYS" bs=1 seek=23 conv=notrunc status=none
  awk 'BEGIN { line = "A line of the member template, as a sysop might write it, in CR LF.\r";
        for (n = 0; n + length(line) + 1 <= 5000; n += length(line) + 1) print line }' > "$1/SECURITY/MEMBER.TXT"
  (cd "$1" && "$tiercopy" >/dev/null </dev/null)
}
big_template() {  # dir MiB
  awk -v size=$(($2 * 1048576)) 'BEGIN { line = "A line of a large template, as a sysop might write it, in CR LF.\r"; n = 0;
        while (n < size) { print line; n += length(line) + 1 } }' > "$1/SECURITY/MEMBER.TXT"
}
# Median wall times of commands run in turn: "dir command -- dir command ...".
medians() { "$tool/timer" "$runs" "$@" | cut -d' ' -f1; }
# System calls of one run in a directory, exit_group included.
calls_of() {  # dir program
  command -v strace >/dev/null || { echo "n/a"; return; }
  (cd "$1" && strace -f -qq -o "$work/strace.out" "$2" >/dev/null </dev/null)
  grep -vc -e '^[0-9]* *+++' -e '^[0-9]* *---' "$work/strace.out"
}
instructions_of() {  # dir program
  command -v valgrind >/dev/null || { echo "n/a"; return; }
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$2" 2>&1 >/dev/null </dev/null |
    awk '/Collected/ { print $4 }')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0 || a == "n/a" || b == "n/a") print "-"; else printf "%.2f", a / b }'; }
row() { printf '| %-58s | %10s | %10s | %-24s | %s\n' "$1" "$2" "$3" "$4" "$5"; }
if [ -n "$floor" ]; then floor_name="floor"; else floor_name="(no FLOOR)"; fi
of_floor() { if [ -n "$floor" ]; then "$@"; else echo "-"; fi; }

steady="$work/node"
make_node "$steady"
crowd="$work/crowd/node"
make_node "$crowd"
(cd "$crowd/SECURITY" && seq -f "other%05g.txt" 1 10000 | xargs touch)
deep="$work/a/b/c/d/e/f/g/node"
make_node "$deep"
big="$work/big/node"
make_node "$big"
big_template "$big" 10
(cd "$big" && "$tiercopy" >/dev/null </dev/null)
if [ -n "$floor" ]; then
  for node in "$steady" "$crowd" "$deep" "$big"; do (cd "$node" && "$floor" >/dev/null </dev/null); done
fi

echo "Times are medians of $runs runs in turn, in microseconds; counts are of one run."
echo "The steady run: node $steady, previous security file present, output redirected."
echo
row "case" "tiercopy" "$floor_name" "ratio" "goal"
row "----" "--------" "-----" "-----" "----"

t_calls=$(calls_of "$steady" "$tiercopy")
f_calls=$(of_floor calls_of "$steady" "$floor")
row "system calls, steady run (strace -f, start-up included)" "$t_calls" "$f_calls" \
  "$(ratio "$t_calls" "$f_calls") x floor" "<= the floor"

t_ins=$(instructions_of "$steady" "$tiercopy")
f_ins=$(of_floor instructions_of "$steady" "$floor")
row "instructions, steady run (callgrind)" "$t_ins" "$f_ins" "$(ratio "$t_ins" "$f_ins") x floor" "<= the floor"

if [ -n "$floor" ]; then
  read -r t_time f_time < <(medians "$steady" "$tiercopy" -- "$steady" "$floor" | xargs)
else
  t_time=$(medians "$steady" "$tiercopy")
  f_time="-"
fi
row "wall time, steady run (us)" "$t_time" "$f_time" "$(ratio "$t_time" "$f_time") x floor" "<= 1.0 x floor"

if [ -n "$floor" ]; then
  read -r c_time cf_time < <(medians "$crowd" "$tiercopy" -- "$crowd" "$floor" | xargs)
  row "security directory holding 10,000 other files (us)" "$c_time" "$cf_time" \
    "$(ratio "$c_time" "$cf_time") x floor" "<= 1.2 x floor"
else
  c_time=$(medians "$crowd" "$tiercopy")
  row "security directory holding 10,000 other files (us)" "$c_time" "-" \
    "$(ratio "$c_time" "$t_time") x steady run" "<= 1.2 x floor"
fi

d_calls=$(calls_of "$deep" "$tiercopy")
df_calls=$(of_floor calls_of "$deep" "$floor")
row "node directory 8 lower-case levels deep: calls" "$d_calls" "$df_calls" \
  "$(ratio "$d_calls" "$df_calls") x floor, +$((d_calls - t_calls)) calls" "<= the floor (4 per level)"

if [ -n "$floor" ]; then
  read -r b_time bf_time loop_time < <(medians "$big" "$tiercopy" -- "$big" "$floor" -- \
    "$big" "$tool/blockcopy" SECURITY/MEMBER.TXT SECURITY/BLKCOPY | xargs)
  bf_ratio="$(ratio "$bf_time" "$loop_time") x loop"
else
  read -r b_time loop_time < <(medians "$big" "$tiercopy" -- \
    "$big" "$tool/blockcopy" SECURITY/MEMBER.TXT SECURITY/BLKCOPY | xargs)
  bf_ratio="-"
fi
row "10 MiB template against a bare 512-byte read/write loop" "$(ratio "$b_time" "$loop_time") x loop" \
  "$bf_ratio" "$b_time us, loop $loop_time us" "<= 1.3 x loop"

echo
echo "More figures of the program alone:"
echo
row "case" "median us" "" "ratio" ""
row "----" "---------" "" "-----" ""
read -r e_time s_time < <(medians "$steady" "$tool/empty" -- "$steady" "$tiercopy" | xargs)
row "empty static program (the cost of starting one)" "$e_time" "" "run is $(ratio "$s_time" "$e_time") x empty" ""
# Users files of 10 and of 32,767 records, the caller last: the size must not matter.
for records in 10 32767; do
  node="$work/users$records/node"
  make_node "$node" "$records"
  head -c $((records * 400)) /dev/zero | tr '\0' 'u' > "$node/MAIN/USERS"
  printf '\024' | dd of="$node/MAIN/USERS" bs=1 seek=$(((records - 1) * 400 + 107)) conv=notrunc status=none
  read -r u_time s_time < <(medians "$node" "$tiercopy" -- "$steady" "$tiercopy" | xargs)
  row "users file of $records records, caller last" "$u_time" "" "$(ratio "$u_time" "$s_time") x steady run" ""
done
node="$work/big1/node"
make_node "$node"
big_template "$node" 1
read -r m_time m_loop < <(medians "$node" "$tiercopy" -- "$node" "$tool/blockcopy" SECURITY/MEMBER.TXT SECURITY/BLKCOPY | xargs)
bytes=$(stat -c %s "$node/SECURITY/MEMBER.TXT")
row "1 MiB template ($(awk -v n="$bytes" -v t="$m_time" 'BEGIN { printf "%.0f MB/s", n / t }'))" "$m_time" "" \
  "$(ratio "$m_time" "$m_loop") x 512-byte loop" ""

bash "$root/bench/bridge.sh"
bash "$root/bench/dos.sh"
