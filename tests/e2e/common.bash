# Helpers for the end-to-end scripts: run the real game under Xvfb and talk to its window.
# Source this file; the scripts run from build/bin with $1 = the game binary, $2 = repo root.

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SCREEN="${E2E_SCREEN:-1280x720x24}"

# Starts Xvfb on a free display and exports DISPLAY. Stopped by e2e_cleanup.
# Xvfb picks the display itself (-displayfd), so scripts running side by side never share one.
e2e_start_x() {
    local fdfile
    fdfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    for _ in $(seq 100); do
        if [ -s "$fdfile" ]; then
            export DISPLAY=":$(head -n 1 "$fdfile")"
            rm -f "$fdfile"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
    done
    rm -f "$fdfile"
    echo "FAIL: no Xvfb display could be started"
    exit 1
}

# Starts the game (from the current folder) with its output in $E2E_LOG.
e2e_start_game() {
    E2E_LOG="$(mktemp)"
    "$1" >"$E2E_LOG" 2>&1 &
    E2E_GAME_PID=$!
}

# Waits for the window titled "Caldrune" and prints its id.
e2e_wait_window() {
    local id=""
    for _ in $(seq 200); do
        id="$(xdotool search --name '^Caldrune$' 2>/dev/null | head -n 1)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$E2E_GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: no window titled Caldrune" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# Waits until the game's log holds a line matching the pattern (grep -E), or fails.
e2e_wait_line() {
    for _ in $(seq 300); do
        grep -qE "$1" "$E2E_LOG" && return 0
        sleep 0.1
    done
    echo "FAIL: the game never printed a line matching: $1" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# Waits up to 20 s for the game to end and returns its exit status (1 if it had to be killed).
e2e_wait_exit() {
    local waited=0
    while kill -0 "$E2E_GAME_PID" 2>/dev/null && [ $waited -lt 200 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        echo "FAIL: the game did not exit" >&2
        kill -9 "$E2E_GAME_PID"
        return 1
    fi
    wait "$E2E_GAME_PID"
}

# Closes the window as a window manager would and returns the exit status.
e2e_close_and_wait() {
    python3 "$E2E_DIR/close_window.py" "$1"
    e2e_wait_exit
}

# SIGTERM, which the game takes as its window being closed; returns the exit status.
e2e_stop_and_wait() {
    kill -TERM "$E2E_GAME_PID"
    e2e_wait_exit
}

# A throw-away copy of the repo's asset tree ($E2E_TREE/assets), entered at
# $E2E_TREE/build/bin so that the game's "../../assets/" reaches it. Removed at exit.
e2e_private_tree() {
    E2E_TREE="$(mktemp -d)"
    cp -r "$1/assets" "$E2E_TREE/assets"
    mkdir -p "$E2E_TREE/build/bin"
    cd "$E2E_TREE/build/bin"
}

e2e_cleanup() {
    [ -n "${E2E_GAME_PID:-}" ] && kill -9 "$E2E_GAME_PID" 2>/dev/null
    [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    [ -n "${E2E_LOG:-}" ] && rm -f "$E2E_LOG"
    [ -n "${E2E_TREE:-}" ] && rm -rf "$E2E_TREE"
    return 0
}
trap e2e_cleanup EXIT
