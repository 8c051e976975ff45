#!/usr/bin/env bash
# Measures the game's window under a private Xvfb: the first frame (ms after
# the start, as the X server shows it), the CPU time it takes over an interval
# (user + system from /proc/PID/stat, as a share of one core) and its resident
# memory (VmRSS). Scenarios:
#   title     measured as soon as the window shows (the title sequence)
#   setup     keys past the title, then the setup page's wait
#   computer  from the setup page, player 1 set to computer, "Start Game":
#             a computer-only game playing (its 1 ms sound delays)
#   turn      from the setup page, "Start Game", a corporation name: the human
#             turn screen's animated wait (star streaks, colour 6 cycling)
#   plain     nothing pressed (for any program, e.g. the animated-wait check)
#   latency   how soon clicks and keys show (input-latency.c): on the setup
#             page a button's pressed look, its click and a quick tap, then on the turn
#             screen Grid's pressed look and its click, UpShip's key with the
#             pointer on the map and DnShip's on the button row (up and down,
#             so that each selects another ship), and F1's menu opened
#             and closed; ms from the X input event to the window's change,
#             the median over the runs (give the game --scale N)
# Usage: scripts/measure-window.sh [-s SCENARIO] [-i SECONDS] [-r RUNS] -- PROGRAM [ARGS...]
set -euo pipefail

scenario=setup
interval=10
runs=1
while [[ $# -gt 0 && $1 != -- ]]; do
    case $1 in
    -s) scenario=$2; shift 2 ;;
    -i) interval=$2; shift 2 ;;
    -r) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ ${1:-} == -- ]] && shift
[[ $# -gt 0 ]] || { echo "usage: $0 [-s SCENARIO] [-i SECONDS] [-r RUNS] -- PROGRAM [ARGS...]" >&2; exit 2; }
# The game starts in a scratch folder: a relative path to it is made whole.
[[ $1 == */* && $1 != /* ]] && set -- "$PWD/$1" "${@:2}"
[[ -x $1 ]] || command -v "$1" >/dev/null || { echo "$0: no program $1" >&2; exit 2; }

# shellcheck source=private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
cc -O2 -o "$work/first-frame" "$here/first-frame.c" -lX11
[[ $scenario == latency ]] && cc -O2 -o "$work/input-latency" "$here/input-latency.c" -lX11 -lXtst
scale=1
for ((a = 1; a < $#; ++a)); do [[ ${!a} == --scale ]] && { b=$((a + 1)); scale=${!b}; }; done

# -retro: a patterned root, so that the first frame shows even when it is black.
XVFB_ARGS=-retro start_xvfb

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

for run in $(seq "$runs"); do
    (cd "$work" && "$work/first-frame" 5000 "$@" >"$work/ff.txt" 2>"$work/ff.err") || { cat "$work/ff.err" >&2; exit 1; }
    game=$(awk '/^pid/ {print $2}' "$work/ff.txt")
    first=$(awk '/^first-frame-ms/ {print $2}' "$work/ff.txt")
    window=$(xdotool search --sync --onlyvisible --name "Vargolex III" | head -1)
    xdotool windowfocus --sync "$window" || true
    case $scenario in
    title | plain) sleep 1 ;;
    setup | computer | turn | latency)
        for _ in 1 2 3 4 5 6; do xdotool key space sleep 1; done
        sleep 1
        if [[ $scenario == computer ]]; then
            xdotool mousemove --window "$window" 30 145 click 1 sleep 0.5
            xdotool mousemove --window "$window" 320 460 sleep 0.1 click 1 sleep 2
        elif [[ $scenario == turn ]]; then
            xdotool key g sleep 3 type Kestrel
            xdotool key Return sleep 1
        elif [[ $scenario == latency ]]; then
            # Positions in the game's pixels; the watched rectangle never
            # holds the pointer's cursor, which moves with the pointer alone,
            # and stays small: fetching a large one at scale 3 takes
            # milliseconds of its own.
            probe() { "$work/input-latency" "$scale" "$@" | tee -a "$work/latency.txt"; }
            for _ in 1 2; do
                probe move 36 149 name=setup-pressed press 20 140 27 146 wait 100 \
                    name=setup-click release 60 141 200 150 wait 300 \
                    name=setup-tap tap 60 141 200 150 wait 300
            done
            xdotool key g sleep 3 type Kestrel
            xdotool key Return sleep 1.5
            for _ in 1 2 3 4; do
                probe move 297 389 name=turn-pressed press 262 381 280 389 wait 100 \
                    name=turn-click min=10 release 20 20 120 120 wait 300 \
                    move 200 250 name=turn-key-on-map key u 372 10 630 200 wait 300 \
                    move 470 405 name=turn-key-on-buttons key d 372 10 630 200 wait 300 \
                    name=dialog-open key F1 2 2 105 9 wait 300 \
                    name=dialog-close key Escape 2 2 105 9 wait 300
            done
            interval=0
        fi
        ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
    esac
    before=$(cpu_ticks "$game")
    start=$(date +%s.%N)
    sleep "$interval"
    after=$(cpu_ticks "$game")
    end=$(date +%s.%N)
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game/status")
    awk -v t="$((after - before))" -v hz="$hz" -v a="$start" -v b="$end" -v rss="$rss" \
        -v ff="$first" -v s="$scenario" -v r="$run" \
        'BEGIN {printf "%s run %d: cpu %.2f%% of a core, rss %.1f MB, first frame %s ms\n", s, r, 100 * t / hz / (b - a), rss / 1024, ff}'
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    game=
    sleep 0.3
done
if [[ $scenario == latency ]]; then
    sort -k1,1 -k2,2n "$work/latency.txt" | awk '
        { v[$1] = v[$1] " " $2; n[$1]++ }
        END { for (k in v) { m = split(substr(v[k], 2), a, " "); printf "%-22s median %s ms of %d (%s)\n", k, a[int((m + 1) / 2)], m, substr(v[k], 2) } }' | sort
fi
