#!/usr/bin/env bash
# The real game under Xvfb: the splash shows its opening logo, a key press cuts it short
# (the screen goes black within the half-second fade instead of showing the logo for seconds
# and then the title), and SIGTERM ends the game like closing its window, with status 0.
set -u
source "$(dirname "$0")/common.bash"
game="$1"

# Unskipped, the logo stays up for about three more seconds, then the title follows: black
# sooner than this after the key can only be the skip.
SKIP_LIMIT_MS=2500

now_ms() { local t="${EPOCHREALTIME/./}"; echo $((t / 1000)); }

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_wait_logo "$id" || exit 1

# Space held until the screen is black, so that a slow frame still sees it.
xdotool keydown --window "$id" space
pressed="$(now_ms)"
black=""
while [ $(($(now_ms) - pressed)) -lt $SKIP_LIMIT_MS ]; do
    if e2e_centre_black "$id"; then black=$(($(now_ms) - pressed)); break; fi
    sleep 0.05
done
xdotool keyup --window "$id" space
[ -n "$black" ] || { echo "FAIL: the splash did not end after the key (centre $(e2e_pixel "$id"))"; exit 1; }
# Checked beside the centre, where the game's own cursor rests: the main menu's scene fades
# in dim there (the hole of its backdrop), while the splash's logo and title are light and
# stay up for seconds. The menu's first frame can show light for a moment, longer on a
# loaded machine, so only light that lasts a second counts.
light_since=""
for _ in $(seq 40); do
    read -r r g b <<<"$(e2e_pixel "$id" 600 330)"
    if [ "${r:-0}" -le 150 ]; then light_since=""
    elif [ -z "$light_since" ]; then light_since="$(now_ms)"
    elif [ $(($(now_ms) - light_since)) -ge 1000 ]; then
        echo "FAIL: something showed after the skip (centre $r $g $b)"
        exit 1
    fi
    sleep 0.1
done

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: logo shown, black ${black} ms after the key and nothing else after it, exit status 0 on SIGTERM"
