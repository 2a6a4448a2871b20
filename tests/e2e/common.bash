# Helpers for the end-to-end scripts: run the real game under Xvfb and talk to its window.
# Source this file; the scripts run from build/bin with $1 = the game binary, $2 = repo root.

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SCREEN="${E2E_SCREEN:-1280x720x24}"

# A scratch home for everything started from here, so that no run reads or writes the real
# account's saved game, settings or caches. Removed by e2e_cleanup.
E2E_HOME="$(mktemp -d)"
export HOME="$E2E_HOME"
export XDG_CONFIG_HOME="$E2E_HOME/.config"
export XDG_CACHE_HOME="$E2E_HOME/.cache"
export XDG_DATA_HOME="$E2E_HOME/.local/share"
export XDG_DOCUMENTS_DIR="$E2E_HOME/Documents"

# Starts Xvfb on a free display and exports DISPLAY. Stopped by e2e_cleanup.
# Xvfb picks the display itself (-displayfd), so scripts running side by side never share one.
# Without -noreset the server resets when its last client leaves (the xdpyinfo probe below),
# and a client connecting meanwhile is refused.
e2e_start_x() {
    local fdfile
    fdfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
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

# Starts the game (from the current folder), with any arguments after the binary, and its
# output in $E2E_LOG.
e2e_start_game() {
    E2E_LOG="$(mktemp)"
    "$@" >"$E2E_LOG" 2>&1 &
    E2E_GAME_PID=$!
}

# Runs the command every interval seconds until it succeeds, at most the given number of
# times; fails when they run out or the game has ended.
e2e_poll() {
    local polls="$1" interval="$2"
    shift 2
    for _ in $(seq "$polls"); do
        "$@" && return 0
        kill -0 "$E2E_GAME_PID" 2>/dev/null || return 1
        sleep "$interval"
    done
    return 1
}

# Prints the id of the window titled "Caldrune"; fails while there is none.
e2e_window_id() {
    local id
    id="$(xdotool search --name '^Caldrune$' 2>/dev/null | head -n 1)"
    [ -n "$id" ] && echo "$id"
}

# Waits for the window titled "Caldrune" and prints its id. The pointer is parked in the
# screen's corner: the menus draw the game's own cursor where it is, and Xvfb starts it at the
# centre, where the scripts read their pixels.
e2e_wait_window() {
    if e2e_poll 200 0.1 e2e_window_id; then
        xdotool mousemove 0 0 >/dev/null 2>&1
        return 0
    fi
    echo "FAIL: no window titled Caldrune" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# Prints "R G B" of a pixel of the window (default: the screen centre, the splash logo's bar).
e2e_pixel() {
    python3 "$E2E_DIR/input_pixel.py" "$1" "${2:-640}" "${3:-360}"
}

# Window pixel "X Y" of a world point through the built-in camera, as the main menu and the
# levels without a ship show them: at (0, 0, -300) looking down -z, 60 degrees of vertical
# view, on the 1280 x 720 screen.
e2e_project() {
    python3 -c "
import math, sys
x, y, z = map(float, sys.argv[1:4])
depth = -300.0 - z
f = 1.0 / math.tan(math.radians(30.0))
print(int(640 + x / depth * f * 720 / 1280 * 640), int(360 - y / depth * f * 360))" "$@"
}

# True while the centre of the window is light: a logo shows.
e2e_centre_light() {
    local r g b
    read -r r g b <<<"$(e2e_pixel "$1")"
    [ "${r:-0}" -gt 150 ]
}

# True while the centre of the window is black, or as near black as the first frames of the
# next screen's fade-in from black (a slow frame can skip the pure black between them).
e2e_centre_black() {
    local r g b
    read -r r g b <<<"$(e2e_pixel "$1")"
    [ "${r:-255}" -lt 24 ] && [ "${g:-255}" -lt 24 ] && [ "${b:-255}" -lt 24 ]
}

# Waits until the splash's opening logo shows, or fails.
e2e_wait_logo() {
    e2e_poll 400 0.05 e2e_centre_light "$1" && return 0
    echo "FAIL: the opening logo never showed" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# Skips the start-up splash: waits for its logo, then holds space until the screen is black,
# so that any frame rate sees the key. A window without focus suspends the game, and a key
# sent while it gains focus can be lost: after 10 s without black the key is let go, the
# window focused again and space held again, three times at most.
e2e_skip_splash() {
    local id="$1"
    e2e_wait_logo "$id" || return 1
    for _ in 1 2 3; do
        timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
        xdotool keydown --window "$id" space
        if e2e_poll 200 0.05 e2e_centre_black "$id"; then
            xdotool keyup --window "$id" space
            return 0
        fi
        xdotool keyup --window "$id" space
    done
    echo "FAIL: the splash did not end while space was held (centre $(e2e_pixel "$id"))" >&2
    return 1
}

# Number of lines of the game's log matching the pattern (grep -E).
e2e_count_lines() {
    grep -cE "$1" "$E2E_LOG"
}

# Waits until the game's log holds a line matching the pattern (grep -E), or fails.
e2e_wait_line() {
    e2e_poll 300 0.1 grep -qE "$1" "$E2E_LOG" && return 0
    echo "FAIL: the game never printed a line matching: $1" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# True once the log holds more "File created" lines, the pool dump's, than the count given.
e2e_more_dumps() {
    [ "$(e2e_count_lines '^File created$')" -gt "$1" ]
}

# Ctrl+T, the pool-size dump, on the game's window: both keys held until the game prints
# one more "File created", then for the given extra seconds. The level start clears the
# input, so a chord sent just before it is lost: after 15 s without the line both keys are
# let go and pressed again, three times at most.
e2e_ctrl_t() {
    local id="$1" extra="${2:-0}" before
    before="$(e2e_count_lines '^File created$')"
    timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
    for _ in 1 2 3; do
        xdotool keydown --window "$id" ctrl
        xdotool keydown --window "$id" t
        if e2e_poll 150 0.1 e2e_more_dumps "$before"; then
            sleep "$extra"
            xdotool keyup --window "$id" t
            xdotool keyup --window "$id" ctrl
            return 0
        fi
        xdotool keyup --window "$id" t
        xdotool keyup --window "$id" ctrl
        echo "note: the game did not take Ctrl+T, pressing it again" >&2
    done
    echo "FAIL: Ctrl+T made the game print no 'File created'" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# Processor time (user + system, all threads) a process has used so far, in clock ticks.
e2e_cpu_ticks() {
    local stat fields
    stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
    # The command name may hold blanks and brackets: the fields start after its last ')'.
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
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

# Prints the failure and the game's log, and ends the script.
e2e_fail() {
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

# Fails on a "not found" line in the log other than the missing saved game of the fresh
# scratch home.
e2e_no_missing() {
    local new_home_line='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
    if grep 'not found' "$E2E_LOG" | grep -vqE "$new_home_line"; then e2e_fail "a 'not found' line in the log"; fi
}

# e2e_no_missing, then closes the window and fails unless the game exits with status 0.
e2e_close_clean() {
    local status
    e2e_no_missing
    e2e_close_and_wait "$1"
    status=$?
    [ "$status" = 0 ] || e2e_fail "exit status $status"
    echo "PASS: no 'not found' line, exit status 0"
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
    [ -n "${E2E_HOME:-}" ] && rm -rf "$E2E_HOME"
    return 0
}
trap e2e_cleanup EXIT

# The tick-exact mode (tests/e2e/launcher/TickMode.h): runs the launcher given as $1 on the
# level $2 for $3 ticks with the input script $4 ("-" for none) and any further options,
# waits for it to end and fails unless it printed "ticks done" and exited 0. Its output is in
# $E2E_LOG. Needs a display (e2e_start_x), but draws only the ticks asked for.
e2e_ticks() {
    local launcher="$1" level="$2" ticks="$3" input="$4" status=0
    shift 4
    local args=(--ticks "$ticks")
    [ "$input" != "-" ] && args+=(--input "$input")
    E2E_LOG="$(mktemp)"
    "$launcher" "${args[@]}" "$@" "$level" >"$E2E_LOG" 2>&1 || status=$?
    grep -q "^ticks done $ticks$" "$E2E_LOG" && [ "$status" = 0 ] && return 0
    echo "FAIL: the tick-exact run of $level did not finish (status $status)" >&2
    cat "$E2E_LOG" >&2
    return 1
}

# The state line of the given kind ("task", "ship", "menu", "volume", "object NAME") printed
# on the tick, without its "probe TICK KIND " head.
e2e_probe() {
    local tick="$1" kind="$2"
    sed -n "s/^probe $tick $kind //p" "$E2E_LOG" | head -n 1
}

# A field "name=value" of a state line.
e2e_field() {
    tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"
}

# Fails unless the state line of the kind printed on the tick matches the pattern (grep -E).
e2e_expect() {
    local tick="$1" kind="$2" pattern="$3" line
    line="$(e2e_probe "$tick" "$kind")"
    grep -qE -- "$pattern" <<<"$line" || e2e_fail "$4 (tick $tick $kind: '$line')"
}

# Appends a press of the keys given (one, or a chord) to a tick-exact input script: down on
# the tick given, up two ticks later.
e2e_press() {
    local script="$1" tick="$2" key
    shift 2
    for key in "$@"; do printf '%d key down %s\n' "$tick" "$key" >>"$script"; done
    for key in "$@"; do printf '%d key up %s\n' $((tick + 2)) "$key" >>"$script"; done
}

# The ticks, among those probed, on which the state line of the kind first matched the
# pattern (grep -E) after a tick on which it did not, one a line.
e2e_turns() {
    local kind="$1" pattern="$2"
    sed -n "s/^probe \([0-9]*\) $kind /\1 /p" "$E2E_LOG" |
        awk -v p="$pattern" '{ tick = $1; sub(/^[0-9]+ /, ""); now = $0 ~ p; if (now && !was) print tick; was = now }'
}
