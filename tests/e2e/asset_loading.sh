#!/usr/bin/env bash
# Start-up loading in the real game under Xvfb. On the generated asset tree the splash shows
# its logo (drawn from "quad.obj") while the loaders run, no asset is reported missing, the
# main menu comes up and the game exits with status 0. On a tree without the glyph and
# interface quad "quad.obj", the cursor's "cursor.png" and the frame counter's font, and
# with an empty "bloom.fs", each one's line shows and the game still reaches the menu and
# exits with status 0.
set -u
source "$(dirname "$0")/common.bash"
game="$(readlink -f "$1")"
e2e_start_x

# A running level takes the pool-size chord: that is the main menu up.
reach_menu_and_exit() {
    local id="$1"
    e2e_ctrl_t "$id" || exit 1
    e2e_stop_and_wait
    local status=$?
    [ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
}

e2e_private_tree "$2"
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
reach_menu_and_exit "$id"
if grep -qE '^(Mesh|Texture) not found$|assets/.* not found$|^[a-z]+\.(vs|fs)(, |$)' "$E2E_LOG"; then
    echo "FAIL: the generated tree reported missing assets or shaders"
    cat "$E2E_LOG"
    exit 1
fi
rm -f "$E2E_LOG"

cd "$E2E_DIR" && rm -rf "$E2E_TREE" && e2e_private_tree "$2"
rm "$E2E_TREE/assets/models/quad.obj" "$E2E_TREE/assets/textures/cursor.png" "$E2E_TREE/assets/fonts/font.fnt"
: > "$E2E_TREE/assets/shaders/bloom.fs"
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_wait_line '^Mesh not found$' || exit 1
e2e_wait_line '^Texture not found$' || exit 1
e2e_wait_line '^Error \| File : \.\./\.\./assets/fonts/font\.fnt not found$' || exit 1
e2e_wait_line '^base\.vs, bloom\.fs$' || exit 1
e2e_wait_line '^bloom\.fs$' || exit 1
# Without its quad the splash shows nothing and runs its whole length before the menu.
reach_menu_and_exit "$id"
echo "PASS: generated assets load without a missing line; missing model, texture, font and shader each reported, menu reached, exit status 0 both times"
