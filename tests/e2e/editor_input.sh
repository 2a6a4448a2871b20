#!/usr/bin/env bash
# The editor layer takes the game's whole input feed without a crash and writes no file: in
# the real game, typing, clicking each button and scrolling both ways in its window are
# taken, closing the window ends the game with status 0, and no new file appears in the
# working folder, and no settings file in HOME.
set -u
source "$(dirname "$0")/common.bash"
game="$(readlink -f "$1")"

# A working folder of its own, two levels below a link to the repo's assets, as build/bin is.
work="$(mktemp -d)"
trap 'rm -rf "$work"; e2e_cleanup' EXIT
mkdir -p "$work/build/bin"
ln -s "$(readlink -f "$2")/assets" "$work/assets"
cd "$work/build/bin"

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1

xdotool mousemove --window "$id" 200 200
xdotool type --window "$id" --delay 5 "Caldrune typed 1234 !?"
for button in 1 2 3 4 5 4 4 5; do
    xdotool mousemove --window "$id" $((100 + button * 90)) $((150 + button * 40))
    xdotool click --window "$id" "$button"
done
xdotool key --window "$id" Tab BackSpace Delete Home End Left Right Up Down Return
xdotool mousemove 0 0

# Still running and drawing once the input has been taken.
running() { kill -0 "$E2E_GAME_PID" 2>/dev/null; }
e2e_poll 20 0.05 running || { echo "FAIL: the game ended after the input"; cat "$E2E_LOG"; exit 1; }

e2e_close_and_wait "$id"
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
new="$(ls -A "$work/build/bin")"
[ -z "$new" ] || { echo "FAIL: files appeared in the working folder: $new"; exit 1; }
settings="$(find "$HOME" -iname '*.ini' -o -iname 'imgui*')"
[ -z "$settings" ] || { echo "FAIL: settings files appeared in HOME: $settings"; exit 1; }
echo "PASS: typing, clicks and scrolling taken, exit status 0, no file in the working folder and no settings file in HOME"
