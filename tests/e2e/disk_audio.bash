# Helpers for the scripts that listen to the real game through SDL's disk audio driver: it
# writes what the game plays into a file, float32 stereo at 48 kHz, in real time. Source
# after common.bash and before starting the game.
audio_file="$(mktemp)"
trap 'e2e_cleanup; rm -f "$audio_file"' EXIT
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$audio_file"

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

# Waits for the music (it starts with the menu, after the splash), then for the end of its
# fade-in, when the level stops rising; prints that level. Fails on silence.
steady_music_level() {
    local heard="" next rising
    for _ in $(seq 30); do
        heard="$(level_next)" || return 1
        level_is "$heard" "l > 0.01" && break
    done
    level_is "$heard" "l > 0.01" || { echo "FAIL: the main menu is silent (rms $heard)" >&2; return 1; }
    for _ in $(seq 30); do
        next="$(level_next)" || return 1
        level_is "$next" "l > $heard * 1.05"
        rising=$?
        heard="$next"
        [ "$rising" = 0 ] || break
    done
    echo "$heard"
}

# The mean level of the next three seconds of sound.
level_3s() {
    local a b c
    a="$(level_next)" && b="$(level_next)" && c="$(level_next)" || return 1
    awk -v a="$a" -v b="$b" -v c="$c" 'BEGIN { printf "%.6f\n", (a + b + c) / 3 }'
}

# Prints the three-second level once two in a row are within 5 % of each other (at most a
# minute of sound); fails, printing the last, if they never are.
settled_level() {
    local previous now
    previous="$(level_3s)" || return 1
    for _ in $(seq 20); do
        now="$(level_3s)" || return 1
        level_is "$now" "l - $previous < 0.05 * l && $previous - l < 0.05 * l" && { echo "$now"; return 0; }
        previous="$now"
    done
    echo "$now"
    return 1
}
