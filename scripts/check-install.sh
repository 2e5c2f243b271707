#!/usr/bin/env bash
# Builds the package build, checks its install tree and its Debian package
# (contents, then lintian), runs the installed program in a scratch
# directory, and checks that the manual page renders without warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/package
prefix=$(mktemp -d /tmp/tcinstallXXXX)
scratch=$(mktemp -d /tmp/tcrunXXXX)
trap 'rm -rf "$prefix" "$scratch"' EXIT

cmake --preset package >/dev/null
cmake --build --preset package -j 6 >/dev/null

expected=$( (printf '%s\n' bin/tiercopy share/man/man1/tiercopy.1.gz \
  bin/tiercopy-check share/man/man1/tiercopy-check.1.gz \
  bin/tiercopy-bridge share/man/man1/tiercopy-bridge.1.gz \
  share/doc/tiercopy/README.md share/doc/tiercopy/dos.md share/doc/tiercopy/performance.md \
  share/doc/tiercopy/changelog.gz share/doc/tiercopy/copyright share/tiercopy/TIERCOPY.EXE \
  share/tiercopy/TIERCOPY.ZIP
  find examples -type f | sed 's|^|share/doc/tiercopy/|') | sort)

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$installed") || true
  echo "install tree differs" >&2
  exit 1
fi

# The installed program on the installed example node, in a directory of its own.
cp -R "$prefix/share/doc/tiercopy/examples/node/." "$scratch/"
output=$(cd "$scratch/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$scratch/C" "$prefix/bin/tiercopy" </dev/null | tr -d '\r')
[ "$output" = "Tiercopy for PCBoard 14.5a       [Use in \$\$LOGON.BAT only]
Writing new Security file...
Normal Program Termination..............." ] || { echo "the installed program showed: $output" >&2; exit 1; }
echo "installed program: a complete run on the example node"
(cd "$scratch/C/PCB/NODE1" && TIERCOPY_DRIVE_C="$scratch/C" "$prefix/bin/tiercopy-check" >/dev/null) ||
  { echo "the installed check found problems on the example node" >&2; exit 1; }
echo "installed check: nothing found on the example node"
"$prefix/bin/tiercopy-bridge" --version >/dev/null
# The DOS archive: the same as the DOS build's, holding the installed DOS program.
mkdir "$scratch/archive"
(cd "$scratch/archive" && cmake -E tar xf "$prefix/share/tiercopy/TIERCOPY.ZIP")
cmp -s "$scratch/archive/TIERCOPY.EXE" "$prefix/share/tiercopy/TIERCOPY.EXE" ||
  { echo "the installed TIERCOPY.ZIP holds another TIERCOPY.EXE" >&2; exit 1; }
if [ -f build/dos/TIERCOPY.ZIP ]; then
  mkdir "$scratch/dos-build"
  (cd "$scratch/dos-build" && cmake -E tar xf "$OLDPWD/build/dos/TIERCOPY.ZIP")
  diff -r "$scratch/dos-build" "$scratch/archive" ||
    { echo "the installed TIERCOPY.ZIP holds other files than the DOS build's" >&2; exit 1; }
fi
echo "installed DOS archive: TIERCOPY.ZIP with the installed TIERCOPY.EXE"

(cd "$build" && rm -f tiercopy_*.deb && cpack >/dev/null 2>"$scratch/cpack.err") || { cat "$scratch/cpack.err"; exit 1; }
deb=$(echo "$build"/tiercopy_*.deb)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
if [ "$packaged" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$packaged") || true
  echo "package contents differ" >&2
  exit 1
fi
dpkg-deb -f "$deb" Package Version Maintainer | tr '\n' ' '
echo

# Errors and warnings fail; the informational tags are shown.
findings=$(lintian --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$findings" ] || echo "$findings"
if grep -q '^[EW]: ' <<<"$findings"; then
  echo "lintian reports errors or warnings" >&2
  exit 1
fi
echo "lintian: no errors, no warnings"

for page in man/*.1; do
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; echo "manual page warnings: $page" >&2; exit 1; }
  if command -v mandoc >/dev/null; then mandoc -T lint -W warning "$page"; fi
done
echo "manual pages: groff -ww clean"
echo "install tree and package: as expected"
