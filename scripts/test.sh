#!/usr/bin/env bash
# Builds the release and the sanitizer builds, warnings as errors, and runs
# every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh tests

jobs=$(nproc 2>/dev/null || echo 2)
for preset in release debug; do
  echo "== $preset build"
  cmake --preset "$preset" -DTIERCOPY_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== all tests passed"
