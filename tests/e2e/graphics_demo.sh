#!/usr/bin/env bash
# The real game under Xvfb shows the graphics demo level, started through the level launcher
# (the main menu has its own scene): the sun lights one
# side of the sphere, the far cube is tinted by the fog, the title's ink sits on its quad.
# Pixels are read from the window where each object projects; closing the window ends the
# game with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
e2e_start_game "$launcher" Level_GraphicsDemo.json
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1

at() { local px py; read -r px py <<<"$(e2e_project "$@")"; e2e_pixel "$id" "$px" "$py"; }
sum() { echo $(($1 + $2 + $3)); }

# The title's quad at the top centre, once the menu's first frames are up.
paper_up() { local r g b; read -r r g b <<<"$(e2e_pixel "$id" 640 60)"; [ "$(sum "$r" "$g" "$b")" -gt 600 ]; }
e2e_poll 200 0.05 paper_up || { echo "FAIL: the title quad never showed ($(e2e_pixel "$id" 640 60))"; exit 1; }

# The quad can be up a frame before the lit scene settles, so the sphere is polled too.
sun_side_brighter() {
    read -r lr lg lb <<<"$(at -97 35 -473)"
    read -r dr dg db <<<"$(at -43 35 -473)"
    [ "$(sum "$lr" "$lg" "$lb")" -gt $(($(sum "$dr" "$dg" "$db") + 60)) ]
}
e2e_poll 100 0.05 sun_side_brighter ||
    { echo "FAIL: the sphere's sunlit side ($lr $lg $lb) is not brighter than its far side ($dr $dg $db)"; exit 1; }

read -r nr ng nb <<<"$(at -154 -69 -500)"
read -r fr fg fb <<<"$(at -574 -554 -1900)"
[ "$nr" -gt 150 ] || { echo "FAIL: the near cube is not red ($nr $ng $nb)"; exit 1; }
[ "$fb" -gt $((nb + 40)) ] || { echo "FAIL: the far cube ($fr $fg $fb) is not pulled towards the fog's blue ($nr $ng $nb)"; exit 1; }

ink=0
for x in $(seq 400 8 720); do
    read -r r g b <<<"$(e2e_pixel "$id" "$x" 90)"
    [ "$(sum "$r" "$g" "$b")" -lt 200 ] && ink=$((ink + 1))
done
[ "$ink" -gt 2 ] || { echo "FAIL: no ink along the title"; exit 1; }

e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: the demo scene shows behind the main menu (sun side $lr $lg $lb, far side $dr $dg $db, far cube $fr $fg $fb, $ink ink samples), exit status 0"
