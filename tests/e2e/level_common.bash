# Helpers for the level end-to-end scripts: a throw-away copy of the asset tree laid out so
# that "../../assets/" from the game's working folder reaches it, and the key chord.
# Source after common.bash; $1 = the game binary, $2 = the repo root.

# Re-runs the calling script under its own X server.
level_under_xvfb() {
    if [ -z "${LEVEL_E2E_INNER:-}" ]; then
        LEVEL_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
    fi
}

# Makes $LEVEL_TMP/assets (a copy of the repo's) and $LEVEL_TMP/build/bin with the binary.
level_make_tree() {
    LEVEL_TMP="$(mktemp -d)"
    cp -r "$2/assets" "$LEVEL_TMP/assets"
    mkdir -p "$LEVEL_TMP/build/bin"
    ln -s "$(readlink -f "$1")" "$LEVEL_TMP/build/bin/Caldrune"
    LEVEL_ASSETS="$LEVEL_TMP/assets"
    cd "$LEVEL_TMP/build/bin"
}

# Ctrl held, T pressed and released, Ctrl released, on the game's window.
level_ctrl_t() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool keydown --window "$1" ctrl
    sleep 0.2
    xdotool keydown --window "$1" t
    sleep 0.2
    xdotool keyup --window "$1" t
    sleep 0.2
    xdotool keyup --window "$1" ctrl
}

# SIGTERM, which the game takes as its window being closed; prints the exit status.
level_stop() {
    kill -TERM "$E2E_GAME_PID"
    local waited=0
    while kill -0 "$E2E_GAME_PID" 2>/dev/null && [ $waited -lt 200 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        echo "FAIL: the game did not exit on SIGTERM" >&2
        kill -9 "$E2E_GAME_PID"
        return 1
    fi
    wait "$E2E_GAME_PID"
}

level_cleanup() {
    e2e_cleanup
    [ -n "${LEVEL_TMP:-}" ] && rm -rf "$LEVEL_TMP"
    return 0
}
trap level_cleanup EXIT
