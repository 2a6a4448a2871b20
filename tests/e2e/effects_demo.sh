#!/usr/bin/env bash
# The real game under Xvfb: the effects demo level, started through the level launcher, shows
# its effects (fire, the hologram, the flare lamp, dust) where each stands; then, on "Level_DestroyTest.json"
# started through the level launcher, the G+H chord destroys the crate and its particle
# burst shows where it stood; its fire burns for seconds so that a loaded machine still sees
# it. Both runs end with exit status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
BOX=24 # Half the side of the window box searched around an effect, pixels
e2e_start_x

# How many sampled pixels of the class lie in the box around a world point.
count_near() {
    local kind="$1" px py
    shift
    read -r px py <<<"$(e2e_project "$@")"
    python3 "$E2E_DIR/screen_colour.py" "$id" "$kind" $((px - BOX)) $((py - BOX)) $((px + BOX)) $((py + BOX)) | cut -d' ' -f1
}
shows() { [ "$(count_near "$@")" -gt 0 ]; }
check() {
    local what="$1"
    shift
    e2e_poll 100 0.1 shows "$@" || { echo "FAIL: no $1 pixels at the $what"; cat "$E2E_LOG"; exit 1; }
}

e2e_start_game "$launcher" Level_EffectsDemo.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
check fire warm 130.9 47.6 -450
check hologram cool 53.9 -8.7 -450
check "flare lamp" warm 53.9 39.0 -450
check dust bright 138.6 -8.7 -450
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status on the effects demo"; cat "$E2E_LOG"; exit 1; }
echo "PASS: fire, hologram, flare lamp and dust show on the effects demo"

rm -f "$E2E_LOG"
e2e_start_game "$launcher" Level_DestroyTest.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
[ "$(count_near warm 0 0 -400)" = 0 ] || { echo "FAIL: the burst shows before the crate is destroyed"; exit 1; }
# H pressed while G is held is the damage chord. The level's start forgets keys held before
# it, and a loaded machine may start it late: the chord is pressed again before each look,
# and stays down in between so that a slow frame still sees the press.
chord_then() {
    xdotool keyup --window "$id" h keyup --window "$id" g
    xdotool keydown --window "$id" g keydown --window "$id" h
    "$@"
}
e2e_poll 100 0.1 chord_then shows warm 0 0 -400
burst=$?
xdotool keyup --window "$id" h keyup --window "$id" g
[ "$burst" = 0 ] || { echo "FAIL: no particle burst where the crate stood after G+H"; cat "$E2E_LOG"; exit 1; }
e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status on the destroy test"; cat "$E2E_LOG"; exit 1; }
echo "PASS: G+H destroys the crate and its burst shows, exit status 0 both times"
