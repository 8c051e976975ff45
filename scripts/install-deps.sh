#!/usr/bin/env bash
# Installs the Debian packages the build needs: "play" (the default) for the
# game alone, "test" adds what the tests, benchmarks and fuzzers need,
# "package" what the Debian package needs, "lint" lintian alone, "web" the
# web page's build (emscripten) and its checks (node, python3, chromium).
set -euo pipefail

what=${1:-play}
# Playing: a C++ compiler, CMake and Ninja, SDL2 and libpng (with zlib, which
# CMake's PNG module asks for); the remote seats' HTTP and WebSocket
# (Boost.Beast and Asio, header-only) with OpenSSL for TLS.
packages=(
  build-essential cmake ninja-build
  libsdl2-dev libpng-dev zlib1g-dev
  libboost-dev libssl-dev
)
case "$what" in
play) ;;
package)
  # dpkg-shlibdeps reads the package's dependencies off the programs.
  packages+=(dpkg-dev)
  ;;
lint)
  packages=(lintian)
  ;;
web)
  packages+=(emscripten nodejs python3 chromium ccache xvfb xauth xdotool)
  ;;
test)
  packages+=(
    ccache
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool libxtst-dev
    openssl
    dpkg-dev
  )
  ;;
*)
  echo "usage: $0 [play|test|package|lint|web]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
