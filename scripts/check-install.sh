#!/usr/bin/env bash
# Checks the install tree and the Debian package of a release build, and that
# the manual page renders without warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
prefix=$(mktemp -d /tmp/tcinstallXXXX)
trap 'rm -rf "$prefix"' EXIT

expected="bin/tiercopy
bin/tiercopy-bridge
share/doc/tiercopy/README.md
share/doc/tiercopy/examples/bridge/start-tiercopy-bridge.cmd
share/doc/tiercopy/examples/bridge/tiercopy-bridge.conf
share/doc/tiercopy/examples/bridge/tiercopy-bridge.service
share/doc/tiercopy/examples/bridge/windows-start-at-logon.txt
share/doc/tiercopy/examples/dos/TIERCOPY.BAT
share/doc/tiercopy/examples/node/MAIN/USERS
share/doc/tiercopy/examples/node/PCBOARD.DAT
share/doc/tiercopy/examples/node/PCBOARD.SYS
share/doc/tiercopy/examples/node/SECURITY/MEMBER.TXT
share/doc/tiercopy/examples/node/SECURITY/SUPPORT.TXT
share/doc/tiercopy/examples/node/SECURITY/SYSOP.TXT
share/doc/tiercopy/examples/node/SECURITY/VISITOR.TXT
share/doc/tiercopy/examples/node/TIERCOPY.CFG
share/doc/tiercopy/performance.md
share/man/man1/tiercopy-bridge.1
share/man/man1/tiercopy.1"

cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$installed") || true
  echo "install tree differs" >&2
  exit 1
fi
"$prefix/bin/tiercopy" </dev/null >/dev/null 2>&1 || true  # runs; exit status is always 0
"$prefix/bin/tiercopy-bridge" --version >/dev/null

(cd "$build" && rm -f tiercopy_*.deb && cpack >/dev/null)
packaged=$(dpkg-deb -c "$build"/tiercopy_*.deb | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
if [ "$packaged" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$packaged") || true
  echo "package contents differ" >&2
  exit 1
fi
dpkg-deb -f "$build"/tiercopy_*.deb Package Version | tr '\n' ' '
echo

for page in man/tiercopy.1 man/tiercopy-bridge.1; do
  if command -v groff >/dev/null; then
    warnings=$(groff -ww -z -man "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$warnings"; echo "manual page warnings: $page" >&2; exit 1; }
    echo "manual page $page: groff -ww clean"
  fi
  if command -v mandoc >/dev/null; then
    mandoc -T lint -W warning "$page"
    echo "manual page $page: mandoc lint clean"
  fi
done
echo "install tree and package: as expected"
