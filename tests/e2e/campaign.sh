#!/usr/bin/env bash
# The campaign through the level list in the real game, from the main menu: the level select
# opens with its first entry highlighted, and Enter launches the tutorial, which "Saved.json"
# then names. Ctrl+Shift+T skips tasks (never a last one, which is a short timer), so each
# level ends in its victory and the fly-out loads the next list entry; "Saved.json" names it
# after each switch. The Rift level is left alone: its tasks are timers and its script pulls
# the ship into the rift and hands over to the City level long before its last task's timer
# could run out. After the last level the game goes on to the main menu. No "not found"
# line, exit status 0. A failing menu check keeps the window's picture as
# campaign_failed.png beside the binary.
set -u
source "$(dirname "$0")/common.bash"
MENU_SHOT="$PWD/campaign_failed.png"
source "$(dirname "$0")/menu.bash"
game="$(readlink -f "$1")"
e2e_start_x
# Ctrl+Shift+T holds Ctrl+T, the pool-size dump, which writes into the asset tree: a copy.
e2e_private_tree "$2"

LEVELS=(Level_Tutorial.json Level_Rift.json Level_City.json Level_Hive.json Level_Core.json Level_Race.json)
# Seconds of real time the Rift level may take: its arrival, 13 s of timers and the script's
# 16 s, on a slow renderer; its last task alone would last 120 s.
RIFT_LIMIT=100

at_level() { saved_names "$1"; }
skip_task() {
    xdotool keydown --window "$1" ctrl shift t
    sleep 0.3
    xdotool keyup --window "$1" t shift ctrl
}
# Skips the current task every few seconds until "Saved.json" names level index $2.
skip_until_level() {
    local id="$1" want="$2"
    for _ in $(seq 60); do
        at_level "$want" && return 0
        kill -0 "$E2E_GAME_PID" 2>/dev/null || return 1
        skip_task "$id"
        e2e_poll 12 0.25 at_level "$want" && return 0
    done
    return 1
}
# The level select's rows: the first (Tutorial) at the top of its column, 58 pixels apart.
LS_FIRST_ROW=76
LS_ROW=58
level_select_row() {
    local y
    y="$(colour_y warm $LEVEL_SELECT)"
    echo $(((y - LS_FIRST_ROW + LS_ROW / 2) / LS_ROW))
}
on_first_entry() { level_select_up && [ "$(level_select_row)" = 0 ]; }

e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
to_main_menu
select_row 2
press Return
e2e_poll 40 0.2 on_first_entry || fail "no level select with its first entry highlighted"
e2e_poll 10 0.5 launch || fail "Enter on the first entry left the level select up"
e2e_poll 240 0.5 at_level 0 || fail "the level select did not launch ${LEVELS[0]} (Saved.json: $(saved_level))"
echo "PASS: the level select launched ${LEVELS[0]}"

skip_until_level "$id" 1 || e2e_fail "the tutorial did not lead to ${LEVELS[1]} (Saved.json: $(saved_level))"
echo "PASS: the tutorial's victory went on to ${LEVELS[1]}"
rift_start=$SECONDS
e2e_poll $((RIFT_LIMIT * 4)) 0.25 at_level 2 || e2e_fail "the Rift script did not hand over to ${LEVELS[2]}"
echo "PASS: the Rift script handed over to ${LEVELS[2]} after $((SECONDS - rift_start)) s"
for next in 3 4 5; do
    skip_until_level "$id" "$next" || e2e_fail "${LEVELS[next - 1]} did not lead to ${LEVELS[next]}"
    echo "PASS: ${LEVELS[next - 1]} went on to ${LEVELS[next]}"
done
# A chord that lands on the title opens the menu: either counts as the main menu.
main_menu_up() { title_up || menu_up; }
for _ in $(seq 10); do
    e2e_poll 40 0.25 main_menu_up && break
    skip_task "$id"
done
main_menu_up || fail "the last level did not lead to the main menu"
echo "PASS: the last level went on to the main menu"
e2e_close_clean "$id"
