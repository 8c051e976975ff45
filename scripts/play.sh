#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARGOLEX_TESTS=OFF -DVARGOLEX_BENCH=OFF >/dev/null
cmake --build build
exec build/vargolex "$@"
