#!/usr/bin/env bash
# Builds the game as a web page and serves it on 127.0.0.1 for a browser.
# A native build comes first: its asset maker draws the data files packed
# with the page, and its tools check the page (scripts/test.sh).
# Usage: scripts/web.sh [--build-only] [PORT]
#   --build-only  build, and print the site's folder as the last line
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [[ ${1:-} == --build-only ]]; then
  build_only=1
  shift
fi
port=${1:-8080}
scripts/install-deps.sh web >&2

# Debian's emcc finds its node modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
native=${VARGOLEX_NATIVE_BUILD:-build-web-native}
# A native build that exists already (scripts/test.sh passes its own) is
# used as it is configured.
if [[ ! -f $native/CMakeCache.txt ]]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARGOLEX_BENCH=OFF \
    -DVARGOLEX_TESTS=${VARGOLEX_WEB_TESTS:-OFF} >/dev/null
fi
if [[ ${VARGOLEX_WEB_TESTS:-OFF} == ON ]]; then
  cmake --build "$native" --target vargolex_data vargolex web_setup_reference >&2
else
  cmake --build "$native" --target vargolex_data >&2
fi
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWERROR=${VARGOLEX_WERROR:-OFF} -DVARGOLEX_TESTS=${VARGOLEX_WEB_TESTS:-OFF} -DVARGOLEX_NATIVE_BUILD="$PWD/$native" >/dev/null
cmake --build build-web -j "${VARGOLEX_JOBS:-$(nproc)}" >&2
site=$PWD/build-web/site
if [[ $build_only == 1 ]]; then
  echo "$site"
  exit 0
fi
echo "The game is at http://127.0.0.1:$port/ (Ctrl+C ends the server)" >&2
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
