#!/usr/bin/env bash
# The menus in the real game, driven by keys. After the splash the title and its prompt show;
# a held key brings the main menu with its first button in the warm highlight, and Down
# moves the highlight. New Game flies to the first level, which "Saved.json" then names;
# Escape there pauses with the pause column highlighted; Quit and Yes return to the title.
# In the options a music step lowers the bar, quality relabels and, out of full screen, the
# resolution toggle resizes the window. A second run continues the level a hand-written
# "Saved.json" names, read back from the rewritten file. Both runs close with status 0. A
# failing check keeps the window's picture as menus_failed.png beside the binary.
#
# The campaign's levels come with the level scripts; until then a copy of the flight test
# stands in for any of the first two the asset tree lacks.
set -u
source "$(dirname "$0")/common.bash"
game="$(readlink -f "$1")"
shot="$PWD/menus_failed.png"
colour() { python3 "$E2E_DIR/screen_colour.py" "$id" "$@" | cut -d' ' -f1; }
colour_y() { python3 "$E2E_DIR/screen_colour.py" "$id" "$@" | cut -d' ' -f3; }
fail() {
    E2E_SHOT="$shot" python3 "$E2E_DIR/screen_colour.py" "$id" bright >/dev/null
    e2e_fail "$1 (picture: $shot)"
}
e2e_start_x
e2e_private_tree "$2"
levels="$E2E_TREE/assets/data/level"
for stand_in in Level_Tutorial.json Level_Rift.json; do
    [ -f "$levels/$stand_in" ] || cp "$levels/Level_FlightTest.json" "$levels/$stand_in"
done
saved="$HOME/Documents/Caldrune/Saved.json"

# The layout (1280 x 720): the title across the top third, the main menu's column at the
# right, the pause column at the left, the options' bars and labels in the middle.
TITLE="440 170 840 250"
MENU="820 90 1120 420"
PAUSE="100 180 420 490"
MUSIC_BAR="470 384 670 408"
QUALITY_LABEL="560 320 720 348"

# A key held long enough for a slow frame to see it (a down and an up within one frame
# cancel out), then let go. Held keys do not repeat in the menus.
press() {
    xdotool keydown --window "$id" "$1"
    sleep 0.6
    xdotool keyup --window "$id" "$1"
    sleep 0.3
}
title_up() { [ "$(colour bright $TITLE)" -gt 150 ]; }
menu_up() { [ "$(colour warm $MENU)" -gt 100 ]; }
pause_up() { [ "$(colour warm $PAUSE)" -gt 100 ]; }
saved_level() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("CurrentLevel"))' "$saved" 2>/dev/null; }
saved_names() { [ "$(saved_level)" = "$1" ]; }
# Any key until the menu shows: the level's start forgets keys, so each poll presses again.
open_menu() { press x; menu_up; }
# The main menu takes keys only a second after the title's key: steps are pressed until the
# highlight's row (56 pixels apart from the first, Continue) is the one wanted.
ROW=56
FIRST_ROW=120
row_now() { local y; y="$(colour_y warm $MENU)"; echo $(((y - FIRST_ROW + ROW / 2) / ROW)); }
step_to() {
    local now
    now="$(row_now)"
    [ "$now" = "$1" ] && return 0
    if [ "$now" -lt "$1" ]; then press Down; else press Up; fi
    [ "$(row_now)" = "$1" ]
}
select_row() { e2e_poll 30 0.2 step_to "$1" || fail "the highlight did not reach row $1 (at $(row_now))"; }
# Enter on a launching button until the menu has gone: its action hides the buttons.
launch() { press Return; ! menu_up; }
pause_game() { press Escape; e2e_poll 15 0.2 pause_up; }

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 100 0.1 title_up || fail "no title over the backdrop"
e2e_poll 20 0.5 open_menu || fail "no main menu after a key"
[ "$(row_now)" = 0 ] || fail "the menu opened with row $(row_now) highlighted"
select_row 1
echo "PASS: title, any key, the main menu and its highlight"

e2e_poll 10 0.5 launch || fail "New Game left the menu up"
e2e_poll 240 0.5 saved_names 0 || fail "\"Saved.json\" does not name the first level after New Game ($(saved_level))"
e2e_poll 20 1 pause_game || fail "no pause menu after Escape"
for _ in 1 2 3 4; do press Down; done
press Return
press Return
e2e_poll 300 0.1 title_up || fail "Quit and Yes did not return to the title"
echo "PASS: New Game reached the first level, paused, and quit back to the title"

e2e_poll 20 0.5 open_menu || fail "no main menu after the title came back"
select_row 3
press Return
# Options: full screen 0, resolution 1, quality 2, music down 3; the selection starts at 0.
bar_lit() { colour pillar $MUSIC_BAR; }
options_up() { [ "$(bar_lit)" -gt 20 ]; }
e2e_poll 40 0.1 options_up || fail "no options screen with its music bar"
before="$(bar_lit)"
for _ in 1 2 3; do press Down; done
press Return
bar_fell() { [ "$(bar_lit)" -lt $((before * 9 / 10)) ]; }
e2e_poll 40 0.1 bar_fell || fail "the music bar did not step down ($before, now $(bar_lit))"
label="$(colour bright $QUALITY_LABEL)"
press Up
press Return
relabelled() { [ "$(colour bright $QUALITY_LABEL)" != "$label" ]; }
e2e_poll 40 0.1 relabelled || fail "the quality label did not change"
# Full screen (0) off first: a full-screen window covers the screen whatever the resolution.
width() { xwininfo -id "$id" | sed -n 's/^ *Width: *//p'; }
press Up
press Up
press Return
press Down
press Return
resized() { [ "$(width)" = 640 ]; }
e2e_poll 40 0.1 resized || fail "the resolution toggle left the window $(width) wide"
echo "PASS: the music bar stepped, quality relabelled, the window resized"
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || e2e_fail "exit status $status after the options"

echo '{ "CurrentLevel" : 1, "CurrentCP" : -1 }' >"$saved"
rm -f "$E2E_LOG"
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 100 0.1 title_up || fail "no title on the second run"
e2e_poll 20 0.5 open_menu || fail "no main menu on the second run"
e2e_poll 10 0.5 launch || fail "Continue left the menu up"
rewritten() { saved_names 1 && grep -q WeaponUnlock "$saved"; }
e2e_poll 240 0.5 rewritten || fail "Continue did not resume the saved level ($(cat "$saved"))"
e2e_poll 20 1 pause_game || fail "no pause menu in the continued level"
echo "PASS: Continue resumed the saved level"
e2e_close_clean "$id"
