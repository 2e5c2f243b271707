#!/usr/bin/env bash
# Builds the program and runs it on a scratch copy of the example node.
# An optional argument picks the caller's user record (1 to 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/program"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTIERCOPY_STATIC=ON -DTIERCOPY_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

node=$(mktemp -d /tmp/nodeXXXX)
trap 'rm -rf "$node"' EXIT
cp -R "$root/examples/node/." "$node/"
if [ -n "${1:-}" ]; then
  printf "$(printf '\\%03o' "$1")\\000" | dd of="$node/PCBOARD.SYS" bs=1 seek=23 conv=notrunc status=none
fi

(cd "$node" && "$build/tiercopy")
echo
echo "--- the node directory after the run ($node):"
(cd "$node" && ls -p . SECURITY)
echo "--- OLDFILE.\$\$\$:"
cat "$node/OLDFILE.\$\$\$"
secfile=$(tr -d '\r' < "$node/OLDFILE.\$\$\$" | tr '\\' '/')
echo "--- the security file $secfile:"
cat "$node/$secfile"
