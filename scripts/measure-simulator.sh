#!/usr/bin/env bash
# The simulator's speed, one program beside another: each program plays the
# same computer-only games on one core (--jobs 1), pinned with taskset, the
# programs taking turns run after run so that a busy machine slows them
# alike. Prints the median games per second of each; with -c also the
# instructions per player turn under callgrind (valgrind), which do not
# depend on the machine's load.
# Usage: scripts/measure-simulator.sh [-n GAMES] [-p PLAYERS] [-r RUNS] [-s SEED] [-k CPU] [-c] PROGRAM...
set -euo pipefail

games=1000
players=4
runs=5
seed=1
cpu=2
callgrind=0
while [[ $# -gt 0 && $1 == -* ]]; do
    case $1 in
    -n) games=$2; shift 2 ;;
    -p) players=$2; shift 2 ;;
    -r) runs=$2; shift 2 ;;
    -s) seed=$2; shift 2 ;;
    -k) cpu=$2; shift 2 ;;
    -c) callgrind=1; shift ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -gt 0 ]] || { echo "usage: $0 [-n GAMES] [-p PLAYERS] [-r RUNS] [-s SEED] [-k CPU] [-c] PROGRAM..." >&2; exit 2; }

declare -A rates
for ((run = 0; run < runs; ++run)); do
    for program in "$@"; do
        rate=$(taskset -c "$cpu" "$program" --simulate "$games" --players "$players" --jobs 1 \
            --seed "$seed" | sed -n 's/.*, \([0-9.]*\) games per second/\1/p')
        rates[$program]+="$rate "
    done
done
for program in "$@"; do
    median=$(tr ' ' '\n' <<<"${rates[$program]}" | grep . | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
    echo "$program: median $median games/s over $runs runs ($games games, $players players, seed $seed): ${rates[$program]}"
    if ((callgrind)); then
        out=$(mktemp)
        turns=$("$program" --simulate 20 --players "$players" --jobs 1 --seed "$seed" --json |
            sed -n 's/.*"playerTurns":\([0-9]*\).*/\1/p' | awk '{ s += $1 } END { print s }')
        valgrind --tool=callgrind --callgrind-out-file="$out" "$program" --simulate 20 \
            --players "$players" --jobs 1 --seed "$seed" >/dev/null 2>&1
        instructions=$(callgrind_annotate "$out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
        rm -f "$out"
        echo "  callgrind: $instructions instructions for 20 games, $turns player turns: $((instructions / turns)) per player turn"
    fi
done
