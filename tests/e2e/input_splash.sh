#!/usr/bin/env bash
# The real game under Xvfb: the splash shows its opening logo, a key press cuts it short
# (the screen goes black within the half-second fade instead of showing the logo for seconds
# and then the title), and SIGTERM ends the game like closing its window, with status 0.
set -u
source "$(dirname "$0")/common.bash"
game="$1"
pixel="$(dirname "$0")/input_pixel.py"

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1

# The centre of the screen is the logo's bar: light while the opening logo shows.
centre() { python3 "$pixel" "$id" 640 360; }
shown=""
for _ in $(seq 100); do
    read -r r g b <<<"$(centre)"
    if [ "${r:-0}" -gt 150 ]; then shown=yes; break; fi
    sleep 0.05
done
[ -n "$shown" ] || { echo "FAIL: the opening logo never showed"; cat "$E2E_LOG"; exit 1; }

# Unskipped, the logo stays up for about three more seconds and the title follows.
xdotool keydown --window "$id" space
sleep 0.2
xdotool keyup --window "$id" space
black=""
for i in $(seq 30); do
    read -r r g b <<<"$(centre)"
    if [ "$r" -lt 10 ] && [ "$g" -lt 10 ] && [ "$b" -lt 10 ]; then black=$i; break; fi
    sleep 0.05
done
[ -n "$black" ] || { echo "FAIL: the splash did not end after the key (centre $r $g $b)"; exit 1; }
for _ in $(seq 20); do
    read -r r g b <<<"$(centre)"
    if [ "$r" -gt 60 ]; then echo "FAIL: something showed after the skip (centre $r $g $b)"; exit 1; fi
    sleep 0.1
done

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: logo shown, skipped by a key, black and nothing else after it, exit status 0 on SIGTERM"
