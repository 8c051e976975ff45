#!/usr/bin/env bash
# The Debian package of this build: packed by CPack, it holds everything a
# player's menu and manual need, depends on the shared libraries the programs
# link, and its game runs from a scratch root it is unpacked into.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not pack the build"; }
deb=$(ls "$scratch"/out/vargolex_*.deb)
[ "$(basename "$deb")" = "vargolex_${version}-1_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected package name $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$scratch/contents"
for file in \
  usr/bin/vargolex usr/bin/vargolex-read \
  usr/share/vargolex/VARGOLEX.PAL usr/share/vargolex/VARGOLEX.SCN \
  usr/share/vargolex/LOGO.DAT usr/share/vargolex/VARGOLEX.BMG usr/share/vargolex/VARGOLEX.DOC \
  usr/share/applications/vargolex.desktop usr/share/metainfo/vargolex.metainfo.xml \
  usr/share/icons/hicolor/64x64/apps/vargolex.png \
  usr/share/man/man6/vargolex.6.gz usr/share/man/man6/vargolex-read.6.gz \
  usr/share/doc/vargolex/copyright usr/share/doc/vargolex/changelog.Debian.gz; do
  grep -qx "$file" "$scratch/contents" || fail "the package lacks $file"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends does not name $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "${version}-1" ] || fail "the package's version is not ${version}-1"

dpkg-deb -x "$deb" "$scratch/root"
zcat "$scratch/root/usr/share/doc/vargolex/changelog.Debian.gz" | head -n 1 |
  grep -q "^vargolex (${version}-1) " || fail "the changelog's first entry is not ${version}-1"
for program in vargolex vargolex-read; do
  out=$("$scratch/root/usr/bin/$program" --version) || fail "$program --version failed"
  [[ "$out" == *"$version"* ]] || fail "$program --version says '$out', not $version"
done
echo "The package holds ${version} and runs from a scratch root."
