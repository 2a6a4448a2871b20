#!/usr/bin/env bash
# A music step in the main menu's options lowers the music the game plays, in the tick-exact
# mode: once the menu's music has faded in to the music volume, each of two "Music -" by
# Enter lowers the bar a step and the playing music's volume by a quarter, against the
# volume just before. The game ends with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x

script="$E2E_HOME/music.txt"
e2e_press "$script" 30 x
for tick in 120 140 160; do e2e_press "$script" $tick down; done
e2e_press "$script" 180 return # Options: down from full screen (0) goes 1, 2, 3 (Music -)
for tick in 200 220 240; do e2e_press "$script" $tick down; done
e2e_press "$script" 300 return
e2e_press "$script" 340 return
e2e_ticks "$launcher" MainMenu.json 360 "$script" --probe 250,290,320,360 || exit 1

e2e_expect 250 menu '^UI_Options 3 ' "the selection did not reach Music - on the options screen"
e2e_expect 290 volume '^music=0\.750 effects=[0-9.]+ playing=0\.750$' "the menu's music did not fade in to the music volume"
e2e_expect 290 options 'musicbar=3 ' "the music bar did not start at its third step"
e2e_expect 320 options 'musicbar=2 ' "the first music step did not lower the bar"
e2e_expect 320 volume '^music=0\.500 effects=[0-9.]+ playing=0\.500$' "the first music step did not lower the music"
e2e_expect 360 options 'musicbar=1 ' "the second music step did not lower the bar"
e2e_expect 360 volume '^music=0\.250 effects=[0-9.]+ playing=0\.250$' "the second music step did not lower the music"
e2e_no_missing
echo "PASS: two music steps lowered the bar and the music (0.750, 0.500, 0.250)"
