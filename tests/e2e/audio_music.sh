#!/usr/bin/env bash
# The real game under Xvfb with SDL's disk audio driver: the main menu's music is in what
# the game played, the music volume keys "-" and "=" turn it down and up again, and a
# SIGTERM ends the game like closing its window, with exit status 0. The keys are held until
# the sound shows their effect, so the test holds at any frame rate.
set -u
source "$(dirname "$0")/common.bash"
game="$1"

source "$(dirname "$0")/disk_audio.bash"

# Holds the key until the level meets the condition (at most 30 seconds of sound) and prints
# the last level measured; fails if it never did.
hold_until() {
    local key="$1" condition="$2" level=""
    xdotool keydown --window "$id" "$key"
    for _ in $(seq 30); do
        level="$(level_next)" || break
        level_is "$level" "$condition" && break
    done
    xdotool keyup --window "$id" "$key"
    echo "$level"
    [ -n "$level" ] && level_is "$level" "$condition"
}

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1

base="$(steady_music_level)" || { cat "$E2E_LOG"; exit 1; }

down="$(hold_until minus "l < $base * 0.5")" ||
    { echo "FAIL: '-' did not turn the music down (rms $base -> $down)"; cat "$E2E_LOG"; exit 1; }
up="$(hold_until equal "l > $down * 2 + 0.005 && l > $base * 0.8")" ||
    { echo "FAIL: '=' did not turn the music up (rms $down -> $up, start $base)"; cat "$E2E_LOG"; exit 1; }

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status after SIGTERM"; cat "$E2E_LOG"; exit 1; }
echo "PASS: music rms $base, after '-' $down, after '=' $up; SIGTERM exit status 0"
