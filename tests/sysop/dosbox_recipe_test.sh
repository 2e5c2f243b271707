#!/usr/bin/env bash
# The steps of README.md's "Running from DOSBox", followed as they stand in
# a scratch folder for /srv/dos/c, with the repository's examples for the
# installed ones: the bridge's command line then serves every node, each
# node's PCBOARD.DAT names a security directory that no other node names,
# its $$LOGON.BAT calls TIERCOPY.BAT, and runs in all nodes at once (as the
# bridge makes them) each write into their own directory.
set -euo pipefail
program=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/recipeXXXX)
trap 'rm -rf "$scratch"' EXIT
drive=$scratch/c
fail() { echo "README's DOSBox recipe: $*" >&2; exit 1; }

# The commands of the section's code blocks, with the installation's paths.
commands=$(awk '/^## Running from DOSBox/ { inside = 1; next } /^## / { inside = 0 }
  inside && /^ *```/ { block = !block; next } inside && block { sub(/^ +/, ""); print }' "$root/README.md" |
  sed -e "s|/usr/share/doc/tiercopy/examples|$root/examples|g" -e "s|/srv/dos/c|$drive|g")
[ -n "$commands" ] || fail "no commands found"
bridge=""
while IFS= read -r command; do
  case "$command" in
    tiercopy-bridge\ *) bridge=$command ;;
    mkdir\ *|cp\ *|sed\ *) bash -c "$command" || fail "failed: $command" ;;
    *) fail "a command this test does not know: $command" ;;
  esac
done <<<"$commands"
[ -n "$bridge" ] || fail "no tiercopy-bridge command"
read -r -a words <<<"$bridge"
[ "${words[1]}" = --drive ] && [ "${words[2]}" = "C=$drive" ] || fail "the bridge does not map C: to the mounted folder: $bridge"
nodes=("${words[@]:3}")

# The bridge serves every node directory of the drive, and only those.
served=$(printf '%s\n' "${nodes[@]}" | sort)
present=$(find "$drive/PCB" -name PCBOARD.DAT -printf '%h\n' 2>/dev/null | sort || true)
[ -n "$present" ] && [ "$served" = "$present" ] || fail "the bridge serves $served, the drive holds nodes $present"
[ -f "$drive/PCB/TIERCOPY.BAT" ] || fail "no C:\\PCB\\TIERCOPY.BAT"

# The host folder of a DOS name on drive C:.
host_path() { printf '%s/%s' "$drive" "$(printf '%s' "${1#C:\\}" | tr '\\' '/')"; }
declare -A owner
for node in "${nodes[@]}"; do
  grep -qx $'CALL C:\\\\PCB\\\\TIERCOPY\r' "$node/\$\$LOGON.BAT" && ! grep -q '^TIERCOPY' "$node/\$\$LOGON.BAT" ||
    fail "$node/\$\$LOGON.BAT does not call C:\\PCB\\TIERCOPY"
  security=$(sed -n '25p' "$node/PCBOARD.DAT" | tr -d '\r')
  [ -z "${owner[$security]:-}" ] || fail "$node and ${owner[$security]} share the security directory $security"
  owner[$security]=$node
  [ -d "$(host_path "$security")" ] || fail "$node: the security directory $security does not exist"
done

for node in "${nodes[@]}"; do
  (cd "$node" && TIERCOPY_DRIVE_C="$drive" "$program" </dev/null >OUTPUT) &
done
wait
for node in "${nodes[@]}"; do
  grep -q "Normal Program Termination" "$node/OUTPUT" || { cat "$node/OUTPUT"; fail "the run in $node did not complete"; }
  written=$(head -n 1 "$node/OLDFILE.\$\$\$" | tr -d '\r')
  security=$(sed -n '25p' "$node/PCBOARD.DAT" | tr -d '\r')
  [ "${written%\\*}\\" = "$security" ] && [ -f "$(host_path "$written")" ] ||
    fail "$node wrote $written, not a file of its own security directory $security"
  echo "$node: $written, in a security directory of its own"
done
echo "README's DOSBox recipe: ${#nodes[@]} nodes served, a security directory each"
