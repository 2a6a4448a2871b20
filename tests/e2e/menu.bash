# Helpers for the scripts that drive the real game's menus. Source after common.bash; they
# read the window id from $id and keep a failing run's picture at $MENU_SHOT (default
# menus_failed.png beside the binary).
MENU_SHOT="${MENU_SHOT:-$PWD/menus_failed.png}"
SAVED="$HOME/Documents/Caldrune/Saved.json"

# The layout (1280 x 720): the title across the top third, the main menu's and the level
# select's column at the right, the pause column at the left, the options' bars and labels in
# the middle.
TITLE="440 170 840 250"
MENU="820 90 1120 420"
LEVEL_SELECT="820 50 1120 460"
PAUSE="100 180 420 490"
CONFIRM="440 330 840 390"
MUSIC_BAR="470 322 670 346"
QUALITY_LABEL="560 258 720 286"

colour() { python3 "$E2E_DIR/screen_colour.py" "$id" "$@" | cut -d' ' -f1; }
colour_y() { python3 "$E2E_DIR/screen_colour.py" "$id" "$@" | cut -d' ' -f3; }
fail() {
    E2E_SHOT="$MENU_SHOT" python3 "$E2E_DIR/screen_colour.py" "$id" bright >/dev/null
    e2e_fail "$1 (picture: $MENU_SHOT)"
}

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
confirm_up() { [ "$(colour warm $CONFIRM)" -gt 100 ]; }
level_select_up() { [ "$(colour warm $LEVEL_SELECT)" -gt 100 ]; }
bar_lit() { colour pillar $MUSIC_BAR; }
options_up() { [ "$(bar_lit)" -gt 20 ]; }
saved_level() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("CurrentLevel"))' "$SAVED" 2>/dev/null; }
saved_names() { [ "$(saved_level)" = "$1" ]; }
# Any key until the menu shows: the level's start forgets keys, so each poll presses again.
open_menu() { press x; menu_up; }
# Waits for the title after the splash, then opens the main menu with a key.
to_main_menu() {
    e2e_poll 100 0.1 title_up || fail "no title over the backdrop"
    e2e_poll 20 0.5 open_menu || fail "no main menu after a key"
}
# The main menu takes keys only a second after the title's key: steps are pressed until the
# highlight's row (56 pixels apart from the first, Continue) is the one wanted.
ROW=56
FIRST_ROW=120
row_now() { local y; y="$(colour_y warm $MENU)"; echo $(((y - FIRST_ROW + ROW / 2) / ROW)); }
# The pause column's rows, 62 pixels apart from Resume.
PAUSE_ROW=62
PAUSE_FIRST_ROW=210
pause_row_now() { local y; y="$(colour_y warm $PAUSE)"; echo $(((y - PAUSE_FIRST_ROW + PAUSE_ROW / 2) / PAUSE_ROW)); }
# One step toward the wanted row of the column the row function reads, true once it is there.
step_rows() {
    local now
    now="$($1)"
    [ "$now" = "$2" ] && return 0
    if [ "$now" -lt "$2" ]; then press Down; else press Up; fi
    [ "$($1)" = "$2" ]
}
select_row() { e2e_poll 30 0.2 step_rows row_now "$1" || fail "the highlight did not reach row $1 (at $(row_now))"; }
select_pause_row() {
    e2e_poll 30 0.2 step_rows pause_row_now "$1" || fail "the pause highlight did not reach row $1 (at $(pause_row_now))"
}
# Enter on a launching button until the menu has gone: its action hides the buttons.
launch() { press Return; ! menu_up; }
pause_game() { press Escape; e2e_poll 15 0.2 pause_up; }
