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

# A few pixels over the demo's objects and the space between them.
signature() {
    local out=""
    for point in "543 343" "479 432" "640 300" "400 200" "900 500" "300 600"; do
        out="$out $(e2e_pixel "$id" $point | tr ' ' ,)"
    done
    echo "$out"
}

# The scene is up and still: two reads in a row agree and it is not all black.
last=""
settled() {
    local now
    now="$(signature)"
    [ "$now" = "$last" ] && [ "$(echo "$now" | tr -d ' ,0')" != "" ] && return 0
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

# The right button goes down at the centre; each move away is warped back to the anchor,
# which is the centre or, when the game saw the press only after the first move, that point.
xdotool mousemove 640 360
xdotool mousedown 3
xdotool mousemove 700 400
xdotool mousemove 760 440
pointer() { xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }
at_anchor() {
    local p
    p="$(pointer)"
    [ "$p" = "640 360" ] || [ "$p" = "700 400" ]
}
e2e_poll 100 0.05 at_anchor || { xdotool mouseup 3; fail "the pointer stayed at $(pointer) after the drag"; }
anchor="$(pointer)"
xdotool mousemove 500 300
e2e_poll 100 0.05 at_anchor || { xdotool mouseup 3; fail "the pointer stayed at $(pointer) after a second drag"; }
[ "$(pointer)" = "$anchor" ] || { xdotool mouseup 3; fail "the anchor moved from $anchor to $(pointer)"; }
xdotool mouseup 3

e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS: W changed the picture ($before -> $after), the drag's pointer went back to $anchor, exit status 0"
