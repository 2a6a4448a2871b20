#!/usr/bin/env bash
# The real game under Xvfb with SDL's disk audio driver, on the software renderer: the main
# menu's music reaches its level within 3 s of its start (its fade-in is 0.007 a tick);
# holding "-" for 1.5 s takes the music volume down by 0.9 (0.01 a tick over 90 ticks), so
# the music's 0.75 goes to nothing; holding "=" as long brings it back to 0.9, above where it
# was; and a SIGTERM ends the game like closing its window, with exit status 0. Levels are
# read from the sound file where it stood at the times measured, not by holding a key until
# the sound shows its effect.
set -u
# A small screen, so that the software renderer keeps the menu above two frames a second on
# a busy machine: below that a pass holds more than the 0.5 s of game time it may run, and
# the game falls behind the clock these levels are measured by.
E2E_SCREEN=640x360x24
source "$(dirname "$0")/common.bash"
game="$1"
source "$(dirname "$0")/disk_audio.bash"
# Above the menu ship's engine hum (RMS about 0.003), far below the music (about 0.2).
MUSIC_ONSET=0.008

fail() {
    echo "FAIL: $1"
    rms_profile "${onset:-0}" "$(size_now)"
    cat "$E2E_LOG"
    exit 1
}

# Holds the key for the seconds given; leaves the times of the press and release in
# $pressed and $released.
hold() {
    xdotool keydown --window "$id" "$1"
    pressed="$EPOCHREALTIME"
    until_time "$(time_after "$pressed" "$2")" || { xdotool keyup --window "$id" "$1"; fail "the game ended while $1 was held"; }
    xdotool keyup --window "$id" "$1"
    released="$EPOCHREALTIME"
}

e2e_start_x
e2e_start_game "$game"
sound_clock
id="$(e2e_wait_window)" || exit 1

# The file holds silence from the sound device's opening; the music starts with the menu.
scanned=0
heard() {
    onset="$(sound_onset "$scanned" $MUSIC_ONSET)"
    [ -n "$onset" ] && return 0
    scanned=$(($(size_now) - BYTES_PER_SECOND / 5))
    [ "$scanned" -gt 0 ] || scanned=0
    return 1
}
e2e_poll 1200 0.1 heard || fail "the main menu's music never started"
started="$(time_of "$onset")" || fail "no time stamp for the music's start"
until_time "$(time_after "$started" 6)" || fail "the game ended after the music's start"
hold minus 1.5
down_from="$pressed" down_to="$released"
until_time "$(time_after "$down_to" 2)" || fail "the game ended after '-'"
hold equal 1.5
until_time "$(time_after "$released" 3)" || fail "the game ended after '='"
e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || fail "exit status $status after SIGTERM"

rms() { rms_at "$(time_after "$1" "$2")" "$(time_after "$1" "$3")"; }
early="$(rms "$started" 2 3)"
steady="$(rms "$started" 3 6)"
before="$(rms "$down_from" -1 0)"
down="$(rms "$down_to" 0.5 2)"
up="$(rms "$released" 0.5 3)"
echo "music rms: 2-3 s after its start $early, 3-6 s $steady; before '-' $before, after $down; after '=' $up"
level_is "$early" "l > $steady * 0.7" || fail "the music had not reached its level 3 s after its start"
level_is "$down" "l < $before * 0.15" || fail "holding '-' for 1.5 s did not silence the music"
level_is "$up" "l > $steady * 1.05" || fail "holding '=' for 1.5 s did not bring the music above its level"
echo "PASS: the music's level within 3 s, '-' for 1.5 s silenced it, '=' for 1.5 s brought it back louder; SIGTERM exit status 0"
