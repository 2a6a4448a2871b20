#!/usr/bin/env bash
# The menus in the real game, driven by keys. After the splash the title and its prompt show;
# a held key brings the main menu with its first button in the warm highlight, and Down
# moves the highlight. New Game flies to the first level, which "Saved.json" then names;
# Escape there pauses with the pause column highlighted; Quit asks with No highlighted, and
# Yes returns to the title.
# In the options a music step lowers the bar, quality relabels and, out of full screen, the
# resolution toggle resizes the window. A second run continues the level a hand-written
# "Saved.json" names, read back from the rewritten file. Both runs close with status 0. A
# failing check keeps the window's picture as menus_failed.png beside the binary.
set -u
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/menu.bash"
game="$(readlink -f "$1")"
e2e_start_x
e2e_private_tree "$2"

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
to_main_menu
[ "$(row_now)" = 0 ] || fail "the menu opened with row $(row_now) highlighted"
select_row 1
echo "PASS: title, any key, the main menu and its highlight"

e2e_poll 10 0.5 launch || fail "New Game left the menu up"
e2e_poll 240 0.5 saved_names 0 || fail "\"Saved.json\" does not name the first level after New Game ($(saved_level))"
e2e_poll 20 1 pause_game || fail "no pause menu after Escape"
# Each step is checked on the screen: a loaded machine can miss a press while the pause
# screen comes up.
select_pause_row 4
press Return
e2e_poll 50 0.2 confirm_up || fail "Quit did not ask to confirm"
# The question opens on No, at the right; Down moves the highlight to Yes.
confirm_on_no() { [ "$(colour warm 660 330 840 390)" -gt 100 ]; }
e2e_poll 20 0.2 confirm_on_no || fail "Quit asked with No not highlighted"
press Down
press Return
e2e_poll 300 0.1 title_up || fail "Quit and Yes did not return to the title"
echo "PASS: New Game reached the first level, paused, and quit back to the title"

e2e_poll 20 0.5 open_menu || fail "no main menu after the title came back"
select_row 3
press Return
# Options: full screen 0, resolution 1, quality 2, music down 3; the selection starts at 0.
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

echo '{ "CurrentLevel" : 1, "CurrentCP" : -1 }' >"$SAVED"
rm -f "$E2E_LOG"
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 100 0.1 title_up || fail "no title on the second run"
e2e_poll 20 0.5 open_menu || fail "no main menu on the second run"
e2e_poll 10 0.5 launch || fail "Continue left the menu up"
rewritten() { saved_names 1 && grep -q WeaponUnlock "$SAVED"; }
e2e_poll 240 0.5 rewritten || fail "Continue did not resume the saved level ($(cat "$SAVED"))"
e2e_poll 20 1 pause_game || fail "no pause menu in the continued level"
echo "PASS: Continue resumed the saved level"
e2e_close_clean "$id"
