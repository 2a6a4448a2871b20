#!/usr/bin/env bash
# The mission test level in the real game, started through the level launcher. After the
# arrival the first task's text is typed in at the top left and the waypoint's marker sits
# ahead of the ship; Ctrl+Shift+T skips to the next task, whose text replaces it. Skipping
# past the checkpoint task writes "Saved.json"; the last task, a short timer, ends the
# mission: the ship flies out and the game goes on to the main menu. No "not found" line but
# the new home's missing save, exit status 0. Then the countdown level: its countdown runs
# out, the mission fails once, the screen fades to white and the level reloads; exit status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
colour() { python3 "$E2E_DIR/screen_colour.py" "$@"; }
e2e_start_x
# Ctrl+Shift+T holds Ctrl+T, the pool-size dump, which writes into the asset tree: a copy.
e2e_private_tree "$2"

fail() {
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

# The task text's row, below the status bars at the top left.
TEXT_BOX=(40 150 760 185)
text_pixels() { colour "$1" bright "${TEXT_BOX[@]}"; }
text_shown() {
    local count
    read -r count _ _ <<<"$(text_pixels "$1")"
    [ "${count:-0}" -gt 40 ]
}
# True once the text's pixel count or mean column differs from "COUNT X" given.
text_changed() {
    local count x
    read -r count x _ <<<"$(text_pixels "$1")"
    [ "${count:-0}" -gt 40 ] && { [ "$count" != "$2" ] || [ "$x" != "$3" ]; }
}
# The waypoint straight ahead: its marker in the goal colour above the crosshair.
marker_shown() {
    local count
    read -r count _ _ <<<"$(colour "$1" cool 610 300 670 345)"
    [ "${count:-0}" -gt 2 ]
}
# The main menu's title quad at the top centre.
main_menu() {
    local r g b
    read -r r g b <<<"$(e2e_pixel "$1" 640 60)"
    [ $((r + g + b)) -gt 600 ]
}
# The text has finished typing: the same count and column in two looks half a second apart.
text_steady() {
    local first
    first="$(text_pixels "$1")"
    sleep 0.5
    [ "$(text_pixels "$1")" = "$first" ] && text_shown "$1"
}
# Ctrl+Shift+T held until the game takes it, then the text must change. The chord also holds
# Ctrl+T, so the pool dump's "File created" tells that the game saw the press: a press that
# came before the arrival's input reset is let go and sent again, three times at most.
skip_task() {
    local id="$1" count x before
    read -r count x _ <<<"$(text_pixels "$id")"
    before="$(e2e_count_lines '^File created$')"
    for _ in 1 2 3; do
        xdotool keydown --window "$id" ctrl shift t
        if e2e_poll 150 0.1 e2e_more_dumps "$before"; then
            xdotool keyup --window "$id" t shift ctrl
            e2e_poll 100 0.2 text_changed "$id" "$count" "$x"
            return
        fi
        xdotool keyup --window "$id" t shift ctrl
    done
    return 1
}
saved_file() { [ -f "$HOME/Documents/Caldrune/Saved.json" ]; }

e2e_start_game "$launcher" Level_MissionTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 300 0.2 text_shown "$id" || fail "no task text after the arrival ($(text_pixels "$id"))"
e2e_poll 50 0.2 marker_shown "$id" || fail "no waypoint marker ahead ($(colour "$id" cool 610 300 670 345))"
echo "PASS: the task text is typed in and the waypoint's marker shows ahead"

# Each skip waits for the text before it to finish typing.
for task in 1 2 3; do
    e2e_poll 100 0.2 text_steady "$id" || fail "the text before skip $task never finished typing"
    skip_task "$id" || fail "the text did not change after skip $task"
done
echo "PASS: Ctrl+Shift+T types each next task"
e2e_poll 50 0.2 saved_file || fail "no Saved.json after passing the checkpoint task"
echo "PASS: passing the checkpoint task wrote Saved.json"

e2e_poll 100 0.2 text_steady "$id" || fail "the text before the last skip never finished typing"
skip_task "$id" || fail "the text did not change after the last skip"
e2e_poll 600 0.2 main_menu "$id" || fail "the last task did not lead to the main menu"
echo "PASS: the last task ended the mission and the fly-out went on to the main menu"
NEW_HOME_LINE='^Error \| File : .*/Documents/Caldrune/Saved\.json not found$'
if grep 'not found' "$E2E_LOG" | grep -vqE "$NEW_HOME_LINE"; then fail "a 'not found' line in the log"; fi
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS: no 'not found' line, exit status 0"

# The countdown of three seconds runs out before the far waypoint can be reached.
bright_at() {
    local r g b
    read -r r g b <<<"$(e2e_pixel "$1" "$2" "$3")"
    [ $((r + g + b)) -gt 600 ]
}
# The whole screen white: the death sequence's fade (the arrival's white comes before the text).
white() { bright_at "$1" 100 650 && bright_at "$1" 1180 650 && bright_at "$1" 1180 200; }
# The task text over the dark sky, not a white screen.
text_over_sky() { text_shown "$1" && ! bright_at "$1" 1180 650; }
e2e_start_game "$launcher" Level_MissionCountdown.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
e2e_poll 300 0.2 text_over_sky "$id" || fail "no task text on the countdown level"
e2e_poll 600 0.2 white "$id" || fail "the failed mission did not fade to white"
echo "PASS: the countdown ran out and the death sequence faded to white"
e2e_poll 300 0.2 text_over_sky "$id" || fail "the level did not start again after the fade"
echo "PASS: the level reloaded"
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS: exit status 0"
