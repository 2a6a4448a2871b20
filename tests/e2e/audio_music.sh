#!/usr/bin/env bash
# The real game under Xvfb with SDL's disk audio driver: the main menu's music is in what
# the game played, the music volume keys "-" and "=" turn it down and up again, and a
# SIGTERM ends the game like closing its window, with exit status 0. The keys are held until
# the sound shows their effect, so the test holds at any frame rate.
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
    python3 - "$audio_file" "$1" "$2" <<'PY'
import array, math, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
start -= start % 8
end -= end % 8
with open(path, "rb") as f:
    f.seek(start)
    data = array.array("f", f.read(end - start))
print("%.6f" % (math.sqrt(sum(v * v for v in data) / len(data)) if data else 0.0))
PY
}

size_now() { stat -c %s "$audio_file"; }

# The level of the next second of sound, once the game has written it.
level_next() {
    local start end
    start="$(size_now)"
    end=$((start + BYTES_PER_SECOND))
    for _ in $(seq 300); do
        [ "$(size_now)" -ge "$end" ] && { rms_between "$start" "$end"; return 0; }
        sleep 0.05
    done
    echo "FAIL: the audio file stopped growing" >&2
    return 1
}

# True when the awk condition holds for the level l.
level_is() { awk -v l="$1" "BEGIN { exit !($2) }"; }

# Holds the key until the level meets the condition (at most 30 seconds of sound) and prints
# the last level measured; fails if it never did.
hold_until() {
    local key="$1" condition="$2" level=""
    xdotool keydown --window "$id" "$key"
    for _ in $(seq 30); do
        level="$(level_next)" || break
        level_is "$level" "$condition" && break
    done
    xdotool keyup --window "$id" "$key"
    echo "$level"
    [ -n "$level" ] && level_is "$level" "$condition"
}

e2e_start_x
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1

# Wait for the music (it starts with the menu, after the splash), then for the end of its
# fade-in: the level stops rising.
heard=""
for _ in $(seq 30); do
    heard="$(level_next)" || exit 1
    level_is "$heard" "l > 0.01" && break
done
level_is "$heard" "l > 0.01" || { echo "FAIL: the main menu is silent (rms $heard)"; cat "$E2E_LOG"; exit 1; }
base="$heard"
for _ in $(seq 30); do
    next="$(level_next)" || exit 1
    level_is "$next" "l > $base * 1.05"
    rising=$?
    base="$next"
    [ "$rising" = 0 ] || break
done

down="$(hold_until minus "l < $base * 0.5")" ||
    { echo "FAIL: '-' did not turn the music down (rms $base -> $down)"; cat "$E2E_LOG"; exit 1; }
up="$(hold_until equal "l > $down * 2 + 0.005 && l > $base * 0.8")" ||
    { echo "FAIL: '=' did not turn the music up (rms $down -> $up, start $base)"; cat "$E2E_LOG"; exit 1; }

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status after SIGTERM"; cat "$E2E_LOG"; exit 1; }
echo "PASS: music rms $base, after '-' $down, after '=' $up; SIGTERM exit status 0"
