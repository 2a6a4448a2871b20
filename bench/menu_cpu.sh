#!/usr/bin/env bash
# The idle main menu's processor time per frame against the plainest loop capped at 60 fps,
# measured in one run on one Xvfb: bench/PlainLoop and the real game (scratch home, splash
# skipped, settled at the main menu) run side by side and are sampled over the same windows,
# so that the machine's other load falls on both alike. Processor time is user + system of
# all threads, from /proc/<pid>/stat; frames are each program's SDL_GL_SwapWindow calls,
# counted by the preloaded libSwapCounter.so. A measurement, not a test: it prints the
# figures and fails only when it cannot measure.
#
# usage: bench/menu_cpu.sh [BUILD_DIR]   (default build/; needs the targets Caldrune,
#        PlainLoop and SwapCounter built there)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)" || exit 1
bin="$build/bin"
source "$root/tests/e2e/common.bash"

ROUNDS=3         # Sampling windows; the ratio is their median
WINDOW_SECONDS=5 # Length of each
SETTLE_SECONDS=1 # Let go by first: the skip's fade-out and the menu's fade-in
GOAL=1.5         # Game over plain loop, per frame
TICKS="$(getconf CLK_TCK)"

for file in Caldrune PlainLoop libSwapCounter.so; do
    [ -e "$bin/$file" ] || { echo "menu_cpu: no $bin/$file; build the targets Caldrune, PlainLoop and SwapCounter"; exit 1; }
done
work="$(mktemp -d)"
plain_pid=""
trap '[ -n "$plain_pid" ] && kill "$plain_pid" 2>/dev/null; e2e_cleanup; rm -rf "$work"' EXIT
# The menu's music is mixed as when it plays, then thrown away.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

frames() { od -An -t u8 -N 8 "$work/$1.frames" | tr -d ' '; }
draws() { [ "$(frames "$1")" -gt 0 ] 2>/dev/null; }

# Starts a program from build/bin with its frames counted in $work/NAME.frames.
start_counted() {
    : >"$work/$1.frames"
    cd "$bin" || exit 1
    SWAP_COUNTER_FILE="$work/$1.frames" LD_PRELOAD="$bin/libSwapCounter.so" e2e_start_game "$2"
    cd - >/dev/null || exit 1
}

# "<processor ticks> <frames>" of a program now.
state() {
    local ticks
    ticks="$(e2e_cpu_ticks "$1")" || return 1
    echo "$ticks $(frames "$2")"
}

# One window: prints "<game ms> <game frames> <plain ms> <plain frames> <seconds>".
sample() {
    local g0 p0 g1 p1 w0 w1
    g0="$(state "$game_pid" game)" && p0="$(state "$plain_pid" plain)" && w0="$EPOCHREALTIME" || return 1
    sleep "$1"
    g1="$(state "$game_pid" game)" && p1="$(state "$plain_pid" plain)" && w1="$EPOCHREALTIME" || return 1
    awk -v g0="$g0" -v g1="$g1" -v p0="$p0" -v p1="$p1" -v w0="$w0" -v w1="$w1" -v t="$TICKS" 'BEGIN {
        split(g0, a); split(g1, b); split(p0, c); split(p1, d)
        print (b[1] - a[1]) * 1000 / t, b[2] - a[2], (d[1] - c[1]) * 1000 / t, d[2] - c[2], w1 - w0 }'
}

e2e_start_x
echo "menu_cpu: $(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg)," \
    "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt") build," \
    "$ROUNDS windows of $WINDOW_SECONDS s, both programs at once"

start_counted plain "$bin/PlainLoop"
plain_pid="$E2E_GAME_PID"
plain_log="$E2E_LOG"
e2e_poll 200 0.1 draws plain || { echo "menu_cpu: the plain loop drew nothing"; cat "$plain_log"; exit 1; }
start_counted game ./Caldrune
game_pid="$E2E_GAME_PID"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
sample "$SETTLE_SECONDS" >/dev/null || { echo "menu_cpu: a program stopped"; cat "$E2E_LOG" "$plain_log"; exit 1; }

results=""
for round in $(seq "$ROUNDS"); do
    result="$(sample "$WINDOW_SECONDS")" || { echo "menu_cpu: a program stopped"; cat "$E2E_LOG" "$plain_log"; exit 1; }
    results+="$result"$'\n'
    awk -v r="$round" '{
        if ($2 == 0 || $4 == 0) { print "menu_cpu: no frames in window " r; exit 1 }
        printf "window %d: game %5.0f ms processor, %3d frames (%.1f fps), %5.2f ms per frame | plain loop %5.0f ms, %3d frames (%.1f fps), %5.2f ms per frame | ratio %.2fx\n",
            r, $1, $2, $2 / $5, $1 / $2, $3, $4, $4 / $5, $3 / $4, ($1 / $2) / ($3 / $4) }' <<<"$result" || exit 1
done
e2e_stop_and_wait >/dev/null
kill "$plain_pid"
wait "$plain_pid" 2>/dev/null
plain_pid=""
rm -f "$plain_log"

sort -t ' ' -k 1 -g <<<"$(awk 'NF { print ($1 / $2) / ($3 / $4), $1 / $2, $3 / $4 }' <<<"$results")" |
    awk -v n="$ROUNDS" -v goal="$GOAL" 'NR == int((n + 1) / 2) {
        printf "game, idle main menu: %.2f ms processor per frame; plain loop, 60 fps cap: %.2f ms (window of the median ratio)\n", $2, $3
        printf "ratio game / plain, per frame, median of %d windows: %.2fx (goal: at most %.1fx)\n", n, $1, goal }'
echo "frames: counted at each buffer swap of either program (libSwapCounter.so preloaded), not taken from the cap"
