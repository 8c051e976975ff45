#!/usr/bin/env bash
# Shows the same screens with two builds of the game under a private Xvfb and
# compares what the window shows, pixel for pixel (the screenshots of F12 come
# from screen memory; this is the window itself): the title after it has
# settled, the setup page, the test card, and the test card in a window made
# 1000x700 (borders, the picture centred), at each scale given.
# Usage: [AFTER_ARGS="--renderer accelerated"] [SCREENS="card setup title resized"]
#        scripts/compare-window.sh BEFORE AFTER [SCALE...]
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 BEFORE AFTER [SCALE...]" >&2; exit 2; }
before=$1 after=$2
shift 2
scales=${*:-1 2}
# shellcheck source=private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
cc -O2 -o "$work/window-shot" "$here/window-shot.c" -lX11
start_xvfb

# shot BINARY SCREEN SCALE OUT
shot() {
    local extra=
    [[ $1 == "$after" ]] && extra=${AFTER_ARGS:-}
    # shellcheck disable=SC2086
    (cd "$work" && exec "$1" --scale "$3" $([[ $2 == card || $2 == resized ]] && echo --testcard) $extra >/dev/null 2>&1) &
    game=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name "Vargolex III" | head -1)
    xdotool windowfocus --sync "$window" mousemove --window "$window" 5 5 || true
    case $2 in
    title) sleep 2.5 ;;
    setup) for _ in 1 2 3 4 5 6; do xdotool key space sleep 1; done; sleep 1 ;;
    card) sleep 2 ;;
    resized) sleep 1; xdotool windowsize --sync "$window" 1000 700 || true; sleep 1.5 ;;
    esac
    "$work/window-shot" "$4"
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    game=
    sleep 0.3
}

status=0
for scale in $scales; do
    for screen in ${SCREENS:-card setup title resized}; do
        shot "$before" "$screen" "$scale" "$work/before.ppm"
        shot "$after" "$screen" "$scale" "$work/after.ppm"
        if cmp -s "$work/before.ppm" "$work/after.ppm"; then
            echo "$screen at scale $scale: identical"
        else
            differing=$( (cmp -l "$work/before.ppm" "$work/after.ppm" || true) | wc -l)
            echo "$screen at scale $scale: $differing bytes differ"
            cp "$work/before.ppm" "/tmp/compare-$screen-$scale-before.ppm"
            cp "$work/after.ppm" "/tmp/compare-$screen-$scale-after.ppm"
            status=1
        fi
    done
done
exit $status
