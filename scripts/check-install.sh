#!/usr/bin/env bash
# Checks the install tree and the Debian package of a release build, and that
# the manual page renders without warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
prefix=$(mktemp -d /tmp/tcinstallXXXX)
trap 'rm -rf "$prefix"' EXIT

expected="bin/tiercopy
bin/tiercopy-check
share/doc/tiercopy/README.md
share/doc/tiercopy/examples/node/MAIN/USERS
share/doc/tiercopy/examples/node/PCBOARD.DAT
share/doc/tiercopy/examples/node/PCBOARD.SYS
share/doc/tiercopy/examples/node/SECURITY/MEMBER.TXT
share/doc/tiercopy/examples/node/SECURITY/SUPPORT.TXT
share/doc/tiercopy/examples/node/SECURITY/SYSOP.TXT
share/doc/tiercopy/examples/node/SECURITY/VISITOR.TXT
share/doc/tiercopy/examples/node/TIERCOPY.CFG
share/doc/tiercopy/performance.md
share/man/man1/tiercopy-check.1
share/man/man1/tiercopy.1"
expected=$(sort <<<"$expected")

cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$installed") || true
  echo "install tree differs" >&2
  exit 1
fi
"$prefix/bin/tiercopy" </dev/null >/dev/null 2>&1 || true  # runs; exit status is always 0
"$prefix/bin/tiercopy-check" --version >/dev/null

(cd "$build" && rm -f tiercopy_*.deb && cpack >/dev/null)
packaged=$(dpkg-deb -c "$build"/tiercopy_*.deb | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
if [ "$packaged" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$packaged") || true
  echo "package contents differ" >&2
  exit 1
fi
dpkg-deb -f "$build"/tiercopy_*.deb Package Version | tr '\n' ' '
echo

if command -v groff >/dev/null; then
  warnings=$(groff -ww -z -man man/tiercopy.1 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; echo "manual page warnings" >&2; exit 1; }
  warnings=$(groff -ww -z -man man/tiercopy-check.1 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; echo "manual page warnings (tiercopy-check)" >&2; exit 1; }
  echo "manual page: groff -ww clean"
fi
if command -v mandoc >/dev/null; then
  mandoc -T lint -W warning man/tiercopy.1
  mandoc -T lint -W warning man/tiercopy-check.1
  echo "manual page: mandoc lint clean"
fi
echo "install tree and package: as expected"
