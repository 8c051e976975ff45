#!/bin/sh
# A release build of the game optimised with a profile of the simulator:
# an instrumented build plays computer-only games of two, three and four
# players, and the final build is optimised with what they recorded.
#   scripts/pgo-build.sh [BUILD_DIR [TARGET...]]   (default build-pgo, everything)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build-pgo}"
[ $# -gt 0 ] && shift
case $build in
/*) profile="$build/pgo-profile" ;;
*) profile="$(pwd)/$build/pgo-profile" ;;
esac
jobs="${JOBS:-6}"
rm -rf "$profile"
cmake -S . -B "$build-generate" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARGOLEX_TESTS=OFF \
  -DVARGOLEX_BENCH=OFF -DVARGOLEX_PGO=GENERATE -DVARGOLEX_PGO_DIR="$profile"
cmake --build "$build-generate" -j "$jobs" --target vargolex
for players in 2 3 4; do
  "$build-generate/vargolex" --simulate 300 --players "$players" --jobs 1 --seed 1 >/dev/null
done
if [ -n "$(find "$profile" -name '*.profraw' 2>/dev/null | head -n 1)" ]; then
  llvm-profdata merge -o "$profile/merged.profdata" "$profile"/*.profraw
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARGOLEX_PGO=USE \
  -DVARGOLEX_PGO_DIR="$profile"
if [ $# -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
echo "$build/vargolex"
