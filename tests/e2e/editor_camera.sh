#!/usr/bin/env bash
# The editor camera flown in the real game: the graphics demo level started through the level
# launcher with the editor camera enabled (a launcher option; the shipped game never enables
# it). Holding W flies the camera into the scene, so the picture changes; during a right-drag
# the game warps the pointer back to where the drag began. Closing gives status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
e2e_start_game "$launcher" --editor-camera Level_GraphicsDemo.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1

fail() {
    echo "FAIL: $1"
    cat "$E2E_LOG"
    exit 1
}

# The level is up once the demo sphere shows its sunlit side, as the built-in camera sees it.
at() { local px py; read -r px py <<<"$(e2e_project "$@")"; e2e_pixel "$id" "$px" "$py"; }
sum() { echo $(($1 + $2 + $3)); }
sun_side_brighter() {
    local lr lg lb dr dg db
    read -r lr lg lb <<<"$(at -97 35 -473)"
    read -r dr dg db <<<"$(at -43 35 -473)"
    [ "$(sum "$lr" "$lg" "$lb")" -gt $(($(sum "$dr" "$dg" "$db") + 60)) ]
}
e2e_poll 200 0.05 sun_side_brighter || fail "the demo sphere never showed"

# A few pixels over the demo's objects and the space between them.
signature() {
    local out=""
    for point in "543 343" "479 432" "640 300" "400 200" "900 500" "300 600"; do
        out="$out $(e2e_pixel "$id" $point | tr ' ' ,)"
    done
    echo "$out"
}

# The scene is still: two reads in a row agree.
last=""
settled() {
    local now
    now="$(signature)"
    [ "$now" = "$last" ] && return 0
    last="$now"
    return 1
}
e2e_poll 200 0.1 settled || fail "the demo scene never settled ($last)"
before="$last"

# W pressed again at every look: a level start forgets held keys.
moved() {
    xdotool keydown --window "$id" w
    [ "$(signature)" != "$before" ]
}
e2e_poll 100 0.05 moved || { xdotool keyup --window "$id" w; fail "holding W did not change the picture"; }
xdotool keyup --window "$id" w
after="$(signature)"

# The right button goes down at the centre. The game takes as its anchor wherever the pointer
# is at the first frame that sees the press, which may come after the first move; from then
# on every move away is warped back to it. So the pointer is dragged, alternately to two
# points, until a drag is pulled back; then a drag elsewhere must end at that same anchor.
pointer() { xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }
moved_off() { [ "$(pointer)" != "$1" ]; }
at_point() { [ "$(pointer)" = "$1" ]; }
xdotool mousemove 640 360
xdotool mousedown 3
pulled=1
for target in "700 400" "760 440" "700 400" "760 440"; do
    xdotool mousemove $target
    e2e_poll 100 0.05 moved_off "$target" && { pulled=0; break; }
done
[ "$pulled" = 0 ] || { xdotool mouseup 3; fail "the pointer stayed at $(pointer) during the drag"; }
anchor="$(pointer)"
xdotool mousemove 500 300
e2e_poll 100 0.05 at_point "$anchor" || { xdotool mouseup 3; fail "a drag to 500 300 ended at $(pointer), not at $anchor"; }
xdotool mouseup 3

e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS: W changed the picture ($before -> $after), the drag's pointer went back to $anchor, exit status 0"
