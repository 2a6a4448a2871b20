#!/usr/bin/env bash
# A frame of the graphics demo level, started through the level launcher in the tick-exact
# mode and written as a screenshot: the sun lights one side of the sphere, the far cube is
# tinted by the fog, the title's ink sits on its quad. Pixels are read where each object
# projects; the run ends with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
shot="$E2E_HOME/graphics_demo.png"
e2e_ticks "$launcher" Level_GraphicsDemo.json 120 - --screenshot "120:$shot" || exit 1
grep -q "^screenshot $shot written$" "$E2E_LOG" || e2e_fail "no screenshot"

sum() { echo $(($1 + $2 + $3)); }
# The pixels read: the title's quad, the sphere's sunlit and far sides, the near and the far
# cube, then the row along the title.
points=(640 60 $(e2e_project -97 35 -473) $(e2e_project -43 35 -473) $(e2e_project -154 -69 -500)
    $(e2e_project -574 -554 -1900))
for x in $(seq 400 8 720); do points+=("$x" 90); done
mapfile -t pixels < <(python3 "$E2E_DIR/png_pixels.py" "$shot" "${points[@]}")
read -r pr pg pb <<<"${pixels[0]}"
read -r lr lg lb <<<"${pixels[1]}"
read -r dr dg db <<<"${pixels[2]}"
read -r nr ng nb <<<"${pixels[3]}"
read -r fr fg fb <<<"${pixels[4]}"
[ "$(sum "$pr" "$pg" "$pb")" -gt 600 ] || e2e_fail "the title quad does not show ($pr $pg $pb)"
[ "$(sum "$lr" "$lg" "$lb")" -gt $(($(sum "$dr" "$dg" "$db") + 60)) ] ||
    e2e_fail "the sphere's sunlit side ($lr $lg $lb) is not brighter than its far side ($dr $dg $db)"
[ "$nr" -gt 150 ] || e2e_fail "the near cube is not red ($nr $ng $nb)"
[ "$fb" -gt $((nb + 40)) ] || e2e_fail "the far cube ($fr $fg $fb) is not pulled towards the fog's blue ($nr $ng $nb)"
ink=0
for pixel in "${pixels[@]:5}"; do
    read -r r g b <<<"$pixel"
    [ "$(sum "$r" "$g" "$b")" -lt 200 ] && ink=$((ink + 1))
done
[ "$ink" -gt 2 ] || e2e_fail "no ink along the title"
echo "PASS: the demo scene shows behind the main menu (sun side $lr $lg $lb, far side $dr $dg $db, far cube $fr $fg $fb, $ink ink samples), exit status 0"
