#!/usr/bin/env bash
# The menus in the tick-exact mode, driven by keys from the title. A key brings the main menu
# with its first row selected, and Down moves the selection. New Game flies to the first
# level, which "Saved.json" then names; Escape there pauses with the pause column at its
# first row; Quit asks with No highlighted, and Yes returns to the title. In the options a
# music step lowers the bar and the music volume, quality changes and, out of full screen,
# the resolution toggle resizes the window. A second run asks the main menu's own quit
# question by keys and by a click: it opens on No, and a second Enter answers No. A third
# run continues the level a hand-written "Saved.json" names, which is then rewritten. No
# "not found" line but the new home's missing save, and exit status 0. A quit from a pause
# before the level's arrival leaves the menu's keys working. The checks read the state lines
# of given ticks.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
saved="$HOME/Documents/Caldrune/Saved.json"

# Into SCRIPT: the title's key, New Game, Escape at tick AT, then the pause's Quit (its
# question opens on No) answered Yes 140 ticks later.
quit_from_pause() {
    local script=$1 at=$2
    e2e_press "$script" 30 x
    e2e_press "$script" 120 down
    e2e_press "$script" 140 return # New Game
    e2e_press "$script" "$at" escape
    for step in 20 40 60 80; do e2e_press "$script" $((at + step)) down; done
    e2e_press "$script" $((at + 100)) return # Quit
    e2e_press "$script" $((at + 125)) down
    e2e_press "$script" $((at + 140)) return # Yes
}
saved_level() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("CurrentLevel"))' "$saved" 2>/dev/null; }

# The title's key opens the main menu a second later. The level's arrival keeps the input
# locked for some 3.5 s after its start: the pause waits for its end.
script="$E2E_HOME/menus.txt"
quit_from_pause "$script" 900
e2e_press "$script" 1100 x
for tick in 1180 1200 1220; do e2e_press "$script" $tick down; done
e2e_press "$script" 1240 return # Options: full screen 0, resolution 1, quality 2, music down 3
for tick in 1280 1300 1320; do e2e_press "$script" $tick down; done
e2e_press "$script" 1340 return # Music -
e2e_press "$script" 1380 up
e2e_press "$script" 1400 return # Quality
e2e_press "$script" 1440 up
e2e_press "$script" 1460 up
e2e_press "$script" 1480 return # Full screen off: a full-screen window covers the screen
e2e_press "$script" 1520 down
e2e_press "$script" 1540 return # Resolution
e2e_ticks "$launcher" MainMenu.json 1600 "$script" --probe-every 10 || exit 1
e2e_no_missing

e2e_expect 20 menu '^UI_Begin ' "no title after the start"
e2e_expect 100 menu '^UI_Menu 0 ' "a key did not open the main menu at its first row"
e2e_expect 130 menu '^UI_Menu 1 ' "Down did not move the selection"
echo "PASS: title, any key, the main menu and its selection"
e2e_expect 600 menu 'level=Level_Tutorial\.json$' "New Game did not start the first level"
[ "$(saved_level)" = 0 ] || e2e_fail "\"Saved.json\" does not name the first level after New Game ($(saved_level))"
e2e_expect 910 menu '^UI_Pause 0 paused=1 ' "Escape did not pause"
e2e_expect 990 menu '^UI_Pause 4 paused=1 ' "Down did not walk the pause column to Quit"
e2e_expect 1020 menu '^UI_Confirmation ' "Quit did not ask to confirm"
e2e_expect 1070 menu '^UI_Begin 0 paused=0 level=MainMenu\.json$' "Quit and Yes did not return to the title"
echo "PASS: New Game reached the first level, paused, and quit back to the title"

e2e_expect 1170 menu '^UI_Menu 0 ' "no main menu after the title came back"
e2e_expect 1230 menu '^UI_Menu 3 ' "Down did not reach Options"
e2e_expect 1270 menu '^UI_Options 0 ' "Options did not open the options screen"
e2e_expect 1330 menu '^UI_Options 3 ' "Down did not reach the music step"
e2e_expect 1330 options 'musicbar=3 ' "the music bar did not start at its third step"
e2e_expect 1360 options 'musicbar=2 ' "the music step did not lower the bar"
e2e_expect 1360 volume '^music=0\.500 ' "the music step did not lower the music volume"
quality="$(e2e_field "$(e2e_probe 1370 options)" quality)"
e2e_expect 1420 options "quality=[^$quality] " "the quality toggle did not change the quality"
e2e_expect 1500 options 'fullscreen=0 ' "full screen did not turn off"
e2e_expect 1560 options 'window=640x' "the resolution toggle did not resize the window"
echo "PASS: the music bar and volume stepped, quality changed, the window resized"

# The main menu's quit question, asked by keys with the pointer come to rest where "Yes"
# shows, then by a click on Quit: each time it opens on No, and a stray Enter answers No.
script="$E2E_HOME/quit.txt"
e2e_press "$script" 30 x
for tick in 120 140 160 180 200; do e2e_press "$script" $tick down; done
cat >>"$script" <<'TICKS'
210 mouse move 969 400
215 mouse move 470 360
300 mouse move 969 400
305 mouse down left
307 mouse up left
TICKS
e2e_press "$script" 230 return # Quit
e2e_press "$script" 260 return # No
e2e_press "$script" 340 return # No
e2e_ticks "$launcher" MainMenu.json 370 "$script" --probe 220,250,280,330,360 || exit 1
e2e_expect 220 menu '^UI_Menu 5 ' "Down did not walk the main menu to Quit"
e2e_expect 250 menu '^UI_QuitMenu 0 ' "Quit by keys did not ask with No highlighted under the resting pointer"
e2e_expect 280 menu '^UI_Menu 0 ' "Enter on the quit question did not answer No"
e2e_expect 330 menu '^UI_QuitMenu 0 ' "a click on Quit did not ask with No highlighted"
e2e_expect 360 menu '^UI_Menu 0 ' "Enter after the click did not answer No"
echo "PASS: the quit question opens on No by keys and by the mouse, and a second Enter keeps the game"

echo '{ "CurrentLevel" : 1, "CurrentCP" : -1 }' >"$saved"
script="$E2E_HOME/continue.txt"
e2e_press "$script" 30 x
e2e_press "$script" 120 return # Continue
e2e_press "$script" 900 escape
e2e_ticks "$launcher" MainMenu.json 920 "$script" --probe 100,600,910 || exit 1
e2e_no_missing
e2e_expect 100 menu '^UI_Menu 0 ' "no main menu on the second run"
e2e_expect 600 menu 'level=Level_Rift\.json$' "Continue did not start the saved level"
[ "$(saved_level)" = 1 ] && grep -q WeaponUnlock "$saved" || e2e_fail "Continue did not rewrite the saved level ($(cat "$saved"))"
e2e_expect 910 menu '^UI_Pause 0 paused=1 ' "no pause menu in the continued level"
echo "PASS: Continue resumed the saved level"

# A pause on the level's first tick, before its arrival locks the input, and a quit from it:
# the arrival that starts during the fade-out must not leave the main menu's keys locked.
rm -f "$saved"
script="$E2E_HOME/early_quit.txt"
quit_from_pause "$script" 600
e2e_press "$script" 900 x
e2e_press "$script" 1000 down
e2e_ticks "$launcher" MainMenu.json 1040 "$script" --probe 610,760,990,1030 || exit 1
e2e_expect 610 menu '^UI_Pause 0 paused=1 level=Level_Tutorial\.json$' "Escape on the level's first ticks did not pause"
e2e_expect 760 menu 'level=MainMenu\.json$' "Quit and Yes did not return to the main menu"
e2e_expect 990 menu '^UI_Menu 0 ' "the title's key did not open the main menu"
e2e_expect 1030 input '^locked=0$' "the main menu's input stayed locked after the quit"
e2e_expect 1030 menu '^UI_Menu 1 ' "Down did not move the main menu's selection after the quit"
echo "PASS: a quit from a pause before the arrival leaves the main menu's keys working"
