# Shared by the DOSBox tests: a scratch folder, checks, and the runner.
# Sourced with SOURCE (the source tree) and DOS_BUILD (the DOS build tree) set by ctest.
set -euo pipefail
export TIERCOPY_DOS_BUILD=$DOS_BUILD

work=$(mktemp -d /tmp/tcdosXXXXXX)
trap 'rm -rf "$work"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

command -v dosbox >/dev/null || { echo "SKIPPED: dosbox is not installed (bash scripts/deps.sh dos)"; exit 77; }

crlf() { printf '%s\r\n' "$@"; }
same_file() { cmp -s "$1" "$2" || { diff <(tr -d '\r' <"$1") <(tr -d '\r' <"$2") >&2 || true; false; }; }

# A copy of the example installation as drive C: of DOSBox.
make_drive() {  # dir
  mkdir -p "$1"
  cp -r "$SOURCE/examples/node/C/." "$1/"
}

# The runner, with the run's folder in $work/out (Y: in DOS).
dosbox_run() {  # runner options and lines
  rm -rf "$work/out"
  bash "$SOURCE/scripts/dosbox.sh" -o "$work/out" "$@"
}
