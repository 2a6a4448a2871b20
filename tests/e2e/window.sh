#!/usr/bin/env bash
# The real game under Xvfb: a borderless window titled "Caldrune" covering the screen, the
# loop running, and exit status 0 once the window is closed.
set -u
source "$(dirname "$0")/common.bash"
game="$1"

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1

geometry="$(xwininfo -id "$id")"
width="$(awk '/Width:/ {print $2}' <<<"$geometry")"
height="$(awk '/Height:/ {print $2}' <<<"$geometry")"
x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")"
y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")"
name="$(xdotool getwindowname "$id")"
[ "$name" = "Caldrune" ] || { echo "FAIL: title is '$name'"; exit 1; }
[ "$width" = 1280 ] && [ "$height" = 720 ] || { echo "FAIL: size ${width}x${height}, want 1280x720"; exit 1; }
[ "$x" = 0 ] && [ "$y" = 0 ] || { echo "FAIL: placed at $x,$y, want 0,0"; exit 1; }
border="$(awk '/Border width:/ {print $3}' <<<"$geometry")"
[ "$border" = 0 ] || { echo "FAIL: border width $border"; exit 1; }

# The loop runs: the process stays alive and its processor time keeps growing, by a tenth
# of a second, which drawing with software GL uses up within a second or two.
start="$(e2e_cpu_ticks "$E2E_GAME_PID")" || { echo "FAIL: the game exited early"; cat "$E2E_LOG"; exit 1; }
wanted=$((start + $(getconf CLK_TCK) / 10))
for _ in $(seq 300); do
    ticks="$(e2e_cpu_ticks "$E2E_GAME_PID")" || { echo "FAIL: the game exited early"; cat "$E2E_LOG"; exit 1; }
    [ "$ticks" -ge "$wanted" ] && break
    sleep 0.1
done
[ "$ticks" -ge "$wanted" ] || { echo "FAIL: the game used no processor time for 30 s"; exit 1; }

e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: window 1280x720 at 0,0 titled Caldrune, its loop running, exit status 0"
