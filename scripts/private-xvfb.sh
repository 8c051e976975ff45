# Sourced by the measuring and comparing scripts: a work folder and a private
# Xvfb of our own (large enough for a window at scale 3), both gone on exit,
# with SDL's sound on the silent driver. XVFB_ARGS adds server options.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
server=
cleanup() {
    [[ -n ${game:-} ]] && kill "$game" 2>/dev/null || true
    [[ -n $server ]] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
    exec 3>"$work/display"
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -screen 0 2400x1600x24 -nolisten tcp ${XVFB_ARGS:-} 2>/dev/null &
    server=$!
    exec 3>&-
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
    export DISPLAY=:$(cat "$work/display")
    export SDL_AUDIODRIVER=dummy
}
