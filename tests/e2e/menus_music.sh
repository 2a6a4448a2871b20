#!/usr/bin/env bash
# A music step in the main menu's options lowers the music the game plays, heard through
# SDL's disk audio driver: each of two "Music -" by Enter lowers the bar and the level of the
# sound written after it, against the level just before. Levels are means over three
# seconds, taken once a second has passed after the step, when the button's confirm sound is
# over; the baseline waits for the music's fade-in to end. Closing ends the game with status
# 0. A failing check keeps the window's picture as menus_music_failed.png beside the binary.
set -u
source "$(dirname "$0")/common.bash"
MENU_SHOT="$PWD/menus_music_failed.png"
source "$(dirname "$0")/menu.bash"
source "$(dirname "$0")/disk_audio.bash"
game="$(readlink -f "$1")"
e2e_start_x
e2e_private_tree "$2"

# Each step takes a quarter off the music volume. The file's level falls less than in
# proportion at the first step (to about 0.8 of it) and more at the second (about 0.5).
FIRST_DROP="0.93"
SECOND_DROP="0.8"

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
to_main_menu
select_row 3
press Return
e2e_poll 40 0.1 options_up || fail "no options screen with its music bar"
# Options: down from full screen (0) goes 1, 2, 3 (Music -).
for _ in 1 2 3; do press Down; done
# The menu's music fades in over some fifteen seconds: the baseline waits for its end.
base="$(settled_level)" || fail "the music level did not settle (rms $base)"
level_is "$base" "l > 0.01" || fail "the options screen is silent (rms $base)"
# Enter on "Music -": the bar steps down, and the level after it, left in $stepped, is below
# the level given.
music_step() {
    local before="$1" drop="$2" bar_before
    bar_before="$(bar_lit)"
    press Return
    bar_fell() { [ "$(bar_lit)" -lt $((bar_before * 9 / 10)) ]; }
    e2e_poll 40 0.1 bar_fell || fail "the music bar did not step down ($bar_before, now $(bar_lit))"
    level_next >/dev/null || fail "the sound file stopped growing"
    stepped="$(level_3s)" || fail "the sound file stopped growing"
    level_is "$stepped" "l < $before * $drop" || fail "the music step did not lower the music (rms $before, after $stepped)"
}
music_step "$base" $FIRST_DROP
first="$stepped"
music_step "$first" $SECOND_DROP
second="$stepped"
echo "PASS: two music steps lowered the bar and the music (rms $base, $first, $second)"
e2e_close_clean "$id"
