# The developer chord of the level end-to-end scripts. Source after common.bash.

# Ctrl held, T pressed and released, Ctrl released, on the game's window.
level_ctrl_t() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool keydown --window "$1" ctrl
    sleep 0.2
    xdotool keydown --window "$1" t
    sleep 0.2
    xdotool keyup --window "$1" t
    sleep 0.2
    xdotool keyup --window "$1" ctrl
}
