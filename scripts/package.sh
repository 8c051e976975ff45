#!/usr/bin/env bash
# Builds the Debian package: a release build for /usr with Debian's own
# compiler and linker flags, packed by CPack. The package's path is the last
# line printed; install it with `sudo apt install ./vargolex_*.deb`. The
# maintainer comes from DEBFULLNAME and DEBEMAIL when they are set.
# --lint also runs lintian over it (installed when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

lint=false
for arg in "$@"; do
  case "$arg" in
  --lint) lint=true ;;
  *)
    echo "usage: $0 [--lint]" >&2
    exit 2
    ;;
  esac
done

scripts/install-deps.sh package
if $lint; then
  scripts/install-deps.sh lint
fi

# Debian's hardening flags (stack protector, fortify, relro, now).
export CFLAGS="$(dpkg-buildflags --get CFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)"
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
# CMake reads CPPFLAGS nowhere: it goes in with the compile flags.
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"

# The maintainer as Debian's own tools take it, when it is set.
maintainer=()
if [ -n "${DEBEMAIL:-}" ]; then
  maintainer=("-DVARGOLEX_PACKAGE_MAINTAINER=${DEBFULLNAME:-$DEBEMAIL} <$DEBEMAIL>")
fi

# Debian keeps its games' programs in /usr/games; the data files stay in
# /usr/share/vargolex, where the game looks beside its folder.
build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games "${maintainer[@]}" \
  -DVARGOLEX_TESTS=OFF -DVARGOLEX_BENCH=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/vargolex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vargolex_*.deb)
if $lint; then
  lintian --info "$deb" || true
fi
echo "$PWD/$deb"
