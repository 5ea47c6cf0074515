#!/usr/bin/env bash
# The packed Qt kit is unpacked whole or not at all: a tar that fails part
# way (a full disk, an archive cut short) after the kit's stamp came out of
# it must leave no kit that --check or a later run would trust.
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/qt-windows.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVANE_QT_CACHE="$work/cache" KORVANE_QT_KIT="$work/kit"
prefix=$("$script" --prefix) && [[ -n "$prefix" ]] || { echo "FAIL: $script --prefix"; exit 1; }
name=$(basename "$prefix")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A kit as the build leaves it, packed in another cache folder: the stamp
# first in the archive, then enough incompressible bytes that a cut archive
# fails well after the stamp was written.
packed_in=/elsewhere/korvane/$name
mkdir -p "$work/src/$name/lib/cmake/Qt6" "$work/src/$name/bin" "$KORVANE_QT_KIT"
echo "Qt for x86_64-w64-mingw32, built" >"$work/src/$name/.korvane-built"
echo "set(__qt_initially_configured_toolchain_file \"$packed_in/mingw-w64.toolchain.cmake\")" \
  >"$work/src/$name/lib/cmake/Qt6/qt.toolchain.cmake"
head -c 3000000 /dev/urandom >"$work/src/$name/bin/Qt6Core.dll"
tar -C "$work/src" -cJf "$work/whole.tar.xz" "$name/.korvane-built" "$name/lib" "$name/bin"

offer() { # archive: puts it in the kit folder with a checksum that holds
  cp "$1" "$KORVANE_QT_KIT/$name.tar.xz"
  (cd "$KORVANE_QT_KIT" && sha256sum "$name.tar.xz" >SHA256SUMS)
}
leftovers() { compgen -G "$KORVANE_QT_CACHE/unpack-*" >/dev/null; }

# 1. Cut short: tar fails after the stamp is out; nothing is left behind.
size=$(stat -c %s "$work/whole.tar.xz")
head -c $((size / 2)) "$work/whole.tar.xz" >"$work/cut.tar.xz"
offer "$work/cut.tar.xz"
"$script" --unpack 2>"$work/cut.log" && fail "a cut archive unpacked"
"$script" --check && fail "a cut archive left a kit that --check trusts"
[[ -e "$prefix" ]] && fail "a cut archive left $prefix"
leftovers && fail "a cut archive left its unpacking folder"
grep -q "did not unpack whole" "$work/cut.log" || fail "the cut archive was not named: $(cat "$work/cut.log")"

# 1b. The same through the plain call windows-zip.sh makes, where the unpack
# is a condition: it fails on to building, which stops at once here (no
# sources: the stand-in apt-get refuses), and still no kit is trusted.
mkdir -p "$work/bin" "$work/no-sources"
printf '#!/bin/sh\necho "apt-get: not in this test" >&2\nexit 1\n' >"$work/bin/apt-get"
chmod +x "$work/bin/apt-get"
KORVANE_QT_SRC="$work/no-sources" PATH="$work/bin:$PATH" "$script" >/dev/null 2>&1 &&
  fail "a cut archive gave a kit to the plain call"
"$script" --check && fail "a cut archive left a kit that --check trusts after the plain call"
leftovers && fail "a cut archive left its unpacking folder after the plain call"
rm -rf "$prefix" "$KORVANE_QT_CACHE"/work-*

# 2. A checksum that does not hold: not even unpacked.
offer "$work/whole.tar.xz"
echo "0000000000000000000000000000000000000000000000000000000000000000  $name.tar.xz" \
  >"$KORVANE_QT_KIT/SHA256SUMS"
"$script" --unpack 2>/dev/null && fail "an archive failing its checksum unpacked"
[[ -e "$prefix" ]] && fail "an archive failing its checksum left $prefix"

# 3. Whole: in place, stamped, pointed at this cache, nothing left over.
offer "$work/whole.tar.xz"
"$script" --unpack 2>"$work/whole.log" || fail "the whole archive did not unpack: $(cat "$work/whole.log")"
"$script" --check || fail "the whole kit is not trusted"
grep -qF "$prefix/mingw-w64.toolchain.cmake" "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ||
  fail "the kit still points at the folder it was packed in"
cmp -s "$work/src/$name/bin/Qt6Core.dll" "$prefix/bin/Qt6Core.dll" || fail "the kit's files differ"
leftovers && fail "the whole archive left its unpacking folder"

# 4. A kit in place is kept when a later archive is cut: the stamp stands.
offer "$work/cut.tar.xz"
"$script" --unpack 2>/dev/null || fail "a finished kit was not found again"
"$script" --check || fail "a finished kit lost its stamp"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "the packed kit unpacks whole or not at all"
