#!/usr/bin/env bash
# The real game under Xvfb with SDL's disk audio driver: the main menu's music is in what
# the game played, the music volume keys "-" and "=" turn it down and up again, and a
# SIGTERM ends the game like closing its window, with exit status 0.
set -u
source "$(dirname "$0")/common.bash"
game="$1"

audio_file="$(mktemp)"
trap 'e2e_cleanup; rm -f "$audio_file"' EXIT
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$audio_file"

# The disk driver writes float32 stereo at 48 kHz in real time.
BYTES_PER_SECOND=$((48000 * 2 * 4))

# RMS of the sound written between two byte offsets of the file.
rms_between() {
    python3 - "$audio_file" "$1" "$2" <<'EOF'
import array, math, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
start -= start % 8
end -= end % 8
with open(path, "rb") as f:
    f.seek(start)
    data = array.array("f", f.read(end - start))
print("%.6f" % (math.sqrt(sum(v * v for v in data) / len(data)) if data else 0.0))
EOF
}

size_now() { stat -c %s "$audio_file"; }

# The level of one second of sound, taken after the given wait.
level_after() {
    sleep "$1"
    local start end
    start="$(size_now)"
    sleep 1
    end="$(size_now)"
    [ $((end - start)) -gt $((BYTES_PER_SECOND / 2)) ] || { echo "FAIL: the audio file stopped growing" >&2; return 1; }
    rms_between "$start" "$end"
}

hold_key() {
    xdotool keydown --window "$id" "$1"
    sleep "$2"
    xdotool keyup --window "$id" "$1"
}

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1

# Wait for the music, then for the end of its fade-in with the level (0.007 per frame).
for _ in $(seq 30); do
    heard="$(level_after 0)" || exit 1
    awk -v v="$heard" 'BEGIN { exit !(v > 0.01) }' && break
done
base="$(level_after 2)" || exit 1
awk -v v="$base" 'BEGIN { exit !(v > 0.01) }' || { echo "FAIL: the main menu is silent (rms $base)"; cat "$E2E_LOG"; exit 1; }

hold_key minus 1.5
down="$(level_after 0.3)" || exit 1
awk -v a="$down" -v b="$base" 'BEGIN { exit !(a < b * 0.5) }' ||
    { echo "FAIL: '-' did not turn the music down (rms $base -> $down)"; cat "$E2E_LOG"; exit 1; }

hold_key equal 1.5
up="$(level_after 0.3)" || exit 1
awk -v a="$up" -v b="$down" -v c="$base" 'BEGIN { exit !(a > b * 2 + 0.005 && a > c * 0.8) }' ||
    { echo "FAIL: '=' did not turn the music up (rms $down -> $up, start $base)"; cat "$E2E_LOG"; exit 1; }

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status after SIGTERM"; cat "$E2E_LOG"; exit 1; }
echo "PASS: music rms $base, after '-' $down, after '=' $up; SIGTERM exit status 0"
