#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (warnings are
# errors), the sanitizer build, a short run of each fuzz target, and the web
# page's build with its checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# Every label runs here: unit, screen, remote (the remote seats over
# loopback, a host started by the tests) and window.
echo "== Build and test"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test -j "$jobs" --timeout 600

echo "== Sanitizer build (address, undefined) and test"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWERROR=ON \
  -DVARGOLEX_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  ctest --test-dir build-sanitize -j "$jobs" --timeout 1200 -LE window
# The window tests run the system's X11, D-Bus and GL libraries, whose
# one-time allocations LeakSanitizer reports as leaks; their memory errors
# still stop the run.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  ctest --test-dir build-sanitize -j "$jobs" --timeout 1200 -L window

echo "== Fuzz targets (a few seconds each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARGOLEX_FUZZ=ON -DVARGOLEX_TESTS=OFF -DVARGOLEX_BENCH=OFF -DWERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz -L fuzz --timeout 300

echo "== Web page (emscripten) and its checks in headless Chromium and node"
# The normal build above is the native one the page takes its data files
# and its reference tools from.
VARGOLEX_NATIVE_BUILD=build-test VARGOLEX_WEB_TESTS=ON VARGOLEX_WERROR=ON scripts/web.sh --build-only >/dev/null
ctest --test-dir build-web -L web --timeout 900

echo "All tests passed."
