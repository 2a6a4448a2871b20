#!/usr/bin/env bash
# The idle main menu's processor time per frame against the plainest loop capped at 60 fps,
# both measured in one run on one Xvfb: first the real game (scratch home, splash skipped,
# settled at the main menu), then bench/PlainLoop, each sampled over the same fixed window.
# Processor time is user + system of all threads, from /proc/<pid>/stat; frames are the
# SDL_GL_SwapWindow calls of each program, counted by the preloaded libSwapCounter.so.
# A measurement, not a test: it prints the figures and fails only when it cannot measure.
#
# usage: bench/menu_cpu.sh [BUILD_DIR]   (default build/; needs the targets Caldrune,
#        PlainLoop and SwapCounter built there)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)" || exit 1
bin="$build/bin"
source "$root/tests/e2e/common.bash"

WINDOW_SECONDS=5 # Sampled per program
SETTLE_SECONDS=1 # Let go by first: the skip's fade-out and the menu's fade-in
GOAL=1.5         # Game over plain loop, per frame
TICKS="$(getconf CLK_TCK)"

for file in Caldrune PlainLoop libSwapCounter.so; do
    [ -e "$bin/$file" ] || { echo "menu_cpu: no $bin/$file; build the targets Caldrune, PlainLoop and SwapCounter"; exit 1; }
done
counter="$(mktemp)"
trap 'e2e_cleanup; rm -f "$counter"' EXIT
# The menu's music is mixed as when it plays, then thrown away.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

frames() { od -An -t u8 -N 8 "$counter" | tr -d ' '; }
frames_counted() { [ "$(frames)" -gt 0 ] 2>/dev/null; }

# Starts a program from build/bin with its frames counted from zero.
start_counted() {
    : >"$counter"
    [ -n "${E2E_LOG:-}" ] && rm -f "$E2E_LOG"
    cd "$bin" || exit 1
    SWAP_COUNTER_FILE="$counter" LD_PRELOAD="$bin/libSwapCounter.so" e2e_start_game "$1"
    cd - >/dev/null || exit 1
}

# Prints "<processor ms> <frames> <seconds>" of the running program over the given seconds.
sample() {
    local t0 f0 w0 t1 f1 w1
    t0="$(e2e_cpu_ticks "$E2E_GAME_PID")" && f0="$(frames)" && w0="$EPOCHREALTIME" || return 1
    sleep "$1"
    t1="$(e2e_cpu_ticks "$E2E_GAME_PID")" && f1="$(frames)" && w1="$EPOCHREALTIME" || return 1
    echo "$(((t1 - t0) * 1000 / TICKS)) $((f1 - f0)) $(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')"
}

# Prints one result line; the processor ms per frame goes into the named variable.
report() {
    local label="$1" result="$2" settle="$3" ms count seconds per_frame
    read -r ms count seconds <<<"$result"
    [ "$count" -gt 0 ] || { echo "menu_cpu: $label drew no frames"; cat "$E2E_LOG"; exit 1; }
    per_frame="$(awk -v m="$ms" -v n="$count" 'BEGIN { printf "%.2f", m / n }')"
    awk -v l="$label" -v m="$ms" -v n="$count" -v s="$seconds" -v p="$per_frame" -v f="$settle" 'BEGIN {
        printf "%-26s %6d ms processor, %4d frames in %.2f s (%.1f fps; %.1f fps while settling): %s ms per frame, %.2f cores\n",
            l, m, n, s, n / s, f, p, m / (s * 1000) }'
    printf -v "$4" '%s' "$per_frame"
}

# Frames per second over the settling time.
settle() {
    local ms count seconds
    read -r ms count seconds <<<"$(sample "$SETTLE_SECONDS")" || return 1
    awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'
}

e2e_start_x
echo "menu_cpu: $(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg)," \
    "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt") build, ${WINDOW_SECONDS} s per program"

start_counted ./Caldrune
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
game_settle="$(settle)" || { echo "menu_cpu: the game stopped"; cat "$E2E_LOG"; exit 1; }
game="$(sample "$WINDOW_SECONDS")" || { echo "menu_cpu: the game stopped"; cat "$E2E_LOG"; exit 1; }
e2e_stop_and_wait >/dev/null

start_counted "$bin/PlainLoop"
e2e_poll 200 0.1 frames_counted || { echo "menu_cpu: the plain loop drew nothing"; cat "$E2E_LOG"; exit 1; }
plain_settle="$(settle)" || { echo "menu_cpu: the plain loop stopped"; cat "$E2E_LOG"; exit 1; }
plain="$(sample "$WINDOW_SECONDS")" || { echo "menu_cpu: the plain loop stopped"; cat "$E2E_LOG"; exit 1; }
e2e_stop_and_wait >/dev/null

report "game, idle main menu" "$game" "$game_settle" game_ms
report "plain loop, 60 fps cap" "$plain" "$plain_settle" plain_ms
awk -v g="$game_ms" -v p="$plain_ms" -v goal="$GOAL" 'BEGIN {
    printf "ratio game / plain, per frame: %.2fx (goal: at most %.1fx)\n", g / p, goal }'
echo "frames: counted at each buffer swap of either program (libSwapCounter.so preloaded), not taken from the cap"
