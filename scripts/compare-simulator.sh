#!/usr/bin/env bash
# Do two programs play the same games? Each plays the same computer-only games
# (2, 3 and 4 players, several seeds, a few settings changed) and the two must
# print the same JSON lines, the timing fields aside; then single games are
# stopped part-way and their saved games must be the same bytes. For a change
# meant to make the rules faster without changing one game.
# Usage: scripts/compare-simulator.sh [-n GAMES] [-j JOBS] OLD NEW
set -euo pipefail

games=2000
jobs=$(nproc)
while [[ $# -gt 0 && $1 == -* ]]; do
    case $1 in
    -n) games=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -eq 2 ]] || { echo "usage: $0 [-n GAMES] [-j JOBS] OLD NEW" >&2; exit 2; }
old=$1
new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The summary's timing and the speed are the only fields that may differ.
games_of() {
    "$@" --json | sed -e 's/"seconds":[0-9.e+-]*//' -e 's/"gamesPerSecond":[0-9.e+-]*//'
}

failed=0
same() {
    local what=$1
    shift
    if ! cmp -s "$work/old" "$work/new"; then
        echo "DIFFERENT: $what"
        failed=1
    else
        echo "same: $what"
    fi
}

variants=("" "--set BasesCanMove=0" "--set BasesCanFire=1 --set BaseHitPoints=20 --set StartingCash=40000"
    "--set BasesPerPlayer=5 --set BasesCanBeShot=0")
for players in 2 3 4; do
    for seed in 1 7 2026 31337; do
        for variant in "${variants[@]}"; do
            # shellcheck disable=SC2086 # the variant is several words
            games_of "$old" --simulate "$games" --seed "$seed" --players "$players" \
                --jobs "$jobs" $variant >"$work/old"
            # shellcheck disable=SC2086
            games_of "$new" --simulate "$games" --seed "$seed" --players "$players" \
                --jobs "$jobs" $variant >"$work/new"
            same "$games games, $players players, seed $seed ${variant:-(defaults)}"
        done
    done
done

# Whole records part-way through single games.
for players in 2 3 4; do
    for seed in 3 11 99 4242; do
        for turns in 40 160; do
            "$old" --simulate 1 --seed "$seed" --players "$players" --turns "$turns" \
                --save "$work/old" >/dev/null
            "$new" --simulate 1 --seed "$seed" --players "$players" --turns "$turns" \
                --save "$work/new" >/dev/null
            same "saved game after $turns turns, $players players, seed $seed"
        done
    done
done
exit "$failed"
