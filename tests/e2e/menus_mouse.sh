#!/usr/bin/env bash
# The main menu in the real game, driven by the mouse alone after the splash. A click passes
# the title; the highlight follows the pointer from row to row; a click on Options opens the
# options, a click on the music step lowers the bar, a click on Back returns to the menu,
# and Quit, Yes ends the game with status 0. A failing check keeps the window's picture as
# menus_mouse_failed.png beside the binary.
set -u
source "$(dirname "$0")/common.bash"
MENU_SHOT="$PWD/menus_mouse_failed.png"
source "$(dirname "$0")/menu.bash"
game="$(readlink -f "$1")"
e2e_start_x
e2e_private_tree "$2"

# Window pixels of the buttons: the main menu's rows at the right, the options' music step
# and Back, the quit question's Yes and No; and a place where no screen has a button.
MENU_X=969
OPTIONS_ROW=3
QUIT_ROW=5
MUSIC_DOWN="351 334"
OPTIONS_BACK="515 517"
QUIT_YES="470 360"
QUIT_NO_BOX="670 330 950 390"
NOWHERE="200 660"

row_y() { echo $((FIRST_ROW + $1 * ROW)); }
# A click: the left button held at the point until the condition (a state the screen shows)
# holds, then let go, so that a tick sees the press at any frame rate. A button acts on the
# press, and a held button presses nothing more. The X server drops a second press of a
# button it holds down, so the button goes up first.
click_until() {
    local x="$1" y="$2" seen=0
    shift 2
    xdotool mousemove "$x" "$y"
    xdotool mouseup 1
    xdotool mousedown 1
    e2e_poll 100 0.1 "$@" || seen=1
    xdotool mouseup 1
    return $seen
}
# A click where no button is, until the menu shows: the level start forgets the mouse too.
click_past_title() { click_until $NOWHERE menu_up; }
hover_row() { xdotool mousemove $MENU_X "$(row_y "$1")"; [ "$(row_now)" = "$1" ]; }

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 100 0.1 title_up || fail "no title over the backdrop"
e2e_poll 20 0.5 click_past_title || fail "no main menu after a click"
# The backdrop's orange can cross the column while it re-forms, before the highlight shows.
row_is() { [ "$(row_now)" = "$1" ]; }
e2e_poll 50 0.2 row_is 0 || fail "the menu opened with row $(row_now) highlighted"
e2e_poll 40 0.2 hover_row $OPTIONS_ROW || fail "the highlight did not follow the pointer to row $OPTIONS_ROW (at $(row_now))"
e2e_poll 40 0.2 hover_row 1 || fail "the highlight did not follow the pointer back to row 1 (at $(row_now))"
echo "PASS: a click passed the title and the highlight follows the pointer"

# One click per step, each held until its screen shows.
click_until $MENU_X "$(row_y $OPTIONS_ROW)" options_up || fail "a click on Options opened no options screen"
before="$(bar_lit)"
bar_fell() { [ "$(bar_lit)" -lt $((before * 9 / 10)) ]; }
click_until $MUSIC_DOWN bar_fell || fail "a click on the music step did not lower the bar ($before, now $(bar_lit))"
after="$(bar_lit)"
# A click waits for its fifth tick with the pointer on the button: the pointer stays until
# the options have gone. Back by the mouse leaves the highlight to the mouse: the pointer on
# Quit lights it.
options_gone() { ! options_up; }
click_until $OPTIONS_BACK options_gone || fail "a click on Back left the options up"
e2e_poll 40 0.2 hover_row $QUIT_ROW || fail "after Back the highlight did not follow the pointer to Quit (at $(row_now))"
echo "PASS: clicks opened the options, stepped the music bar down ($before to $after lit pixels) and went back"

# The quit question with No in the highlight.
quit_asked() { [ "$(colour warm $QUIT_NO_BOX)" -gt 100 ]; }
click_until $MENU_X "$(row_y $QUIT_ROW)" quit_asked || fail "a click on Quit left the menu up"
game_over() { ! kill -0 "$E2E_GAME_PID" 2>/dev/null; }
click_until $QUIT_YES game_over
status=0
e2e_wait_exit || status=$?
[ "$status" = 0 ] || e2e_fail "Quit, Yes by the mouse: exit status $status"
echo "PASS: Quit, Yes by the mouse ended the game with status 0"
