#!/usr/bin/env bash
# The real game under Xvfb, on a private copy of the asset tree: after the splash is skipped,
# each Ctrl+T press writes the pool sizes to "TEST.json" once, however long it is held (the
# second write backs the first up into "Archive/"), and SIGTERM ends the game with status 0.
set -u
source "$(dirname "$0")/common.bash"
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
repo="$2"
pixel="$(dirname "$0")/input_pixel.py"

e2e_start_x
e2e_private_tree "$repo"
level="$E2E_TREE/assets/data/level"
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1

# Skip the splash as soon as its logo shows, then wait for the black main menu.
centre() { python3 "$pixel" "$id" 640 360; }
for _ in $(seq 100); do
    read -r r g b <<<"$(centre)"
    [ "${r:-0}" -gt 150 ] && break
    sleep 0.05
done
xdotool keydown --window "$id" space; sleep 0.2; xdotool keyup --window "$id" space
for _ in $(seq 40); do
    read -r r g b <<<"$(centre)"
    [ "$r" -lt 10 ] && break
    sleep 0.05
done
sleep 0.5
[ -e "$level/TEST.json" ] && { echo "FAIL: TEST.json written before any chord"; exit 1; }

press_ctrl_t() {
    xdotool keydown --window "$id" ctrl
    xdotool keydown --window "$id" t
    sleep "$1"
    xdotool keyup --window "$id" t
    xdotool keyup --window "$id" ctrl
}

press_ctrl_t 1.5
for _ in $(seq 50); do [ -e "$level/TEST.json" ] && break; sleep 0.1; done
[ -e "$level/TEST.json" ] || { echo "FAIL: Ctrl+T wrote no TEST.json"; cat "$E2E_LOG"; exit 1; }
grep -q '"vecReserved"' "$level/TEST.json" || { echo "FAIL: TEST.json holds no vecReserved"; exit 1; }
archived() { ls "$level/Archive" 2>/dev/null | grep -c '^TEST'; }
[ "$(archived)" = 0 ] || { echo "FAIL: a held Ctrl+T wrote more than once ($(archived) backups)"; exit 1; }

sleep 1.1 # Backups are named by the second
press_ctrl_t 0.3
for _ in $(seq 50); do [ "$(archived)" = 1 ] && break; sleep 0.1; done
[ "$(archived)" = 1 ] || { echo "FAIL: the second press made $(archived) backups, want 1"; exit 1; }

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: one TEST.json write per Ctrl+T press, held or not; exit status 0 on SIGTERM"
