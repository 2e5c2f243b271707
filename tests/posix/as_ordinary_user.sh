#!/usr/bin/env bash
# Runs the tests of a gtest filter as an ordinary user, so that the rows that
# root's permissions would pass over run too; as any other user, runs them as is.
#   as_ordinary_user.sh TEST_BINARY FILTER
set -euo pipefail
binary=$1 filter=$2
if [ "$(id -u)" != 0 ]; then
  exec "$binary" --gtest_filter="$filter"
fi
# shellcheck source=scripts/ordinary_user.sh
source "$(dirname "$0")/../../scripts/ordinary_user.sh"
user=$(ordinary_user)
open_way_to "$binary"
chmod o+rx "$binary"
work=$(mktemp -d /tmp/tcuserXXXX)
chown "$user" "$work"
trap 'rm -rf "$work"' EXIT
out=$work/out.txt
# A row skipped as the ordinary user would leave its rule untested: that is a failure here.
runuser -u "$user" -- env TMPDIR="$work" HOME="$work" "$binary" --gtest_filter="$filter" | tee "$out"
if grep -q '^\[  SKIPPED \]' "$out"; then
  echo "as_ordinary_user.sh: rows were skipped even as $user" >&2
  exit 1
fi
