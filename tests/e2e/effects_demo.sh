#!/usr/bin/env bash
# Frames of the effects levels, started through the level launcher in the tick-exact mode
# and written as screenshots: the effects demo shows its effects (fire, the hologram, the
# flare lamp, dust) where each stands; on "Level_DestroyTest.json" the G+H chord destroys
# the crate, and its particle burst shows where it stood, where nothing of it showed before
# the chord. Both runs end with exit status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
BOX=24 # Half the side of the box searched around an effect, pixels
e2e_start_x

# How many sampled pixels of the class lie in the box around a world point of the picture.
count_near() {
    local picture="$1" kind="$2" px py
    shift 2
    read -r px py <<<"$(e2e_project "$@")"
    python3 "$E2E_DIR/screen_colour.py" "$picture" "$kind" $((px - BOX)) $((py - BOX)) $((px + BOX)) $((py + BOX)) | cut -d' ' -f1
}
check() {
    local what="$1" picture="$2"
    shift 2
    [ "$(count_near "$picture" "$@")" -gt 0 ] || e2e_fail "no $1 pixels at the $what"
}
# Runs the level for the ticks with the input script ("-" for none) and --screenshot options.
shoot() {
    local level="$1" ticks="$2" input="$3"
    shift 3
    e2e_ticks "$launcher" "$level" "$ticks" "$input" "$@" || exit 1
    [ "$(grep -c '^screenshot .* written$' "$E2E_LOG")" = $(($# / 2)) ] || e2e_fail "screenshots missing"
}

demo="$E2E_HOME/effects.png"
shoot Level_EffectsDemo.json 120 - --screenshot "120:$demo"
check fire "$demo" warm 130.9 47.6 -450
check hologram "$demo" cool 53.9 -8.7 -450
check "flare lamp" "$demo" warm 53.9 39.0 -450
check dust "$demo" bright 138.6 -8.7 -450
echo "PASS: fire, hologram, flare lamp and dust show on the effects demo"

# H pressed while G is held is the damage chord.
script="$E2E_HOME/chord.txt"
printf '60 key down g\n62 key down h\n64 key up h\n64 key up g\n' >"$script"
before="$E2E_HOME/before.png" after="$E2E_HOME/after.png"
shoot Level_DestroyTest.json 90 "$script" --screenshot "58:$before" --screenshot "90:$after"
[ "$(count_near "$before" warm 0 0 -400)" = 0 ] || e2e_fail "the burst shows before the crate is destroyed"
check "crate's place after G+H" "$after" warm 0 0 -400
echo "PASS: G+H destroys the crate and its burst shows, exit status 0 both times"
