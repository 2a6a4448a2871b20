#!/usr/bin/env bash
# Bad sound data never stops the game: each case runs the real game on a copy of the asset
# tree with one fault, and expects its console line, silence, a running game and exit
# status 0 on SIGTERM.
set -u
source "$(dirname "$0")/common.bash"
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
repo="$(cd "$2" && pwd)"

work="$(mktemp -d)"
trap 'e2e_cleanup; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk
e2e_start_x

# A fresh copy of the asset tree (files linked, folders real), run from two levels below it.
fresh_tree() {
    rm -rf "$work/assets" "$work/run"
    cp -r "$repo/assets" "$work/assets"
    mkdir -p "$work/run/bin"
}

# Zeroes every effect's samples, keeping each file's format and length, so that only the
# music could be heard.
silence_effects() {
    python3 - "$work/assets/sounds/sfx" <<'EOF'
import glob, sys, wave
for path in glob.glob(sys.argv[1] + "/*.wav"):
    with wave.open(path) as sound:
        params, frames = sound.getparams(), sound.getnframes()
    with wave.open(path, "wb") as sound:
        sound.setparams(params)
        sound.writeframes(bytes(frames * params.sampwidth * params.nchannels))
EOF
}

replace() {
    rm -f "$work/assets/$1"
    printf '%s\n' "$2" >"$work/assets/$1"
}

# The disk driver writes float32 stereo at 48 kHz in real time.
BYTES_PER_SECOND=$((48000 * 2 * 4))
size_of_played() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
played_beyond() { [ "$(size_of_played)" -ge "$1" ]; }

# Largest sample magnitude of a float32 file.
peak_of() {
    python3 - "$1" <<'EOF'
import array, sys
raw = open(sys.argv[1], "rb").read()
data = array.array("f", raw[: len(raw) - len(raw) % 4])
print(max((abs(v) for v in data), default=0.0))
EOF
}

# Runs the game on the tree; expects the line (fixed string), silence and a clean exit.
check() {
    local what="$1" line="$2"
    export SDL_DISKAUDIOFILE="$work/played.raw"
    rm -f "$SDL_DISKAUDIOFILE"
    cd "$work/run/bin" || exit 1
    e2e_start_game "$game"
    cd - >/dev/null || exit 1
    e2e_wait_window >/dev/null || { echo "FAIL ($what): no window"; exit 1; }
    e2e_poll 300 0.1 grep -qF -- "$line" "$E2E_LOG" || { echo "FAIL ($what): no line '$line'"; cat "$E2E_LOG"; exit 1; }
    # The level runs on with the fault in place while a second and a half of sound is played.
    e2e_poll 300 0.05 played_beyond $(($(size_of_played) + BYTES_PER_SECOND * 3 / 2)) ||
        { echo "FAIL ($what): the game stopped or its sound output did"; cat "$E2E_LOG"; exit 1; }
    kill -0 "$E2E_GAME_PID" 2>/dev/null || { echo "FAIL ($what): the game stopped"; cat "$E2E_LOG"; exit 1; }
    local peak
    peak="$(peak_of "$SDL_DISKAUDIOFILE")"
    awk -v p="$peak" 'BEGIN { exit !(p == 0) }' || { echo "FAIL ($what): not silent (peak $peak)"; exit 1; }
    e2e_stop_and_wait
    local status=$?
    [ "$status" = 0 ] || { echo "FAIL ($what): exit status $status"; cat "$E2E_LOG"; exit 1; }
    rm -f "$E2E_LOG"
    echo "ok: $what"
}

fresh_tree
rm -f "$work/assets/data/sound/banks.json"
check "missing bank list" "banks.json not found"

fresh_tree
replace data/sound/banks.json '{ "Master": '
check "corrupt bank list" "banks.json syntax error"

fresh_tree
replace data/sound/banks.json '{ "Master": { "Path": "../sounds/Master.bank.json" } }'
check "bank path with .." "AUDIO: bank '../sounds/Master.bank.json' not found"

fresh_tree
replace data/sound/banks.json "{ \"Master\": { \"Path\": \"$repo/assets/sounds/Master.bank.json\" } }"
check "absolute bank path" "AUDIO: bank '$repo/assets/sounds/Master.bank.json' not found"

fresh_tree
replace data/sound/banks.json '{ "Master": { "Path": "Missing.bank.json" } }'
check "missing bank" "AUDIO: bank 'Missing.bank.json' not found"

fresh_tree
replace sounds/Master.bank.json '{ "events": { "Empty": '
check "corrupt bank" "AUDIO: bank 'Master.bank.json' is not a valid bank"

fresh_tree
replace data/gameobjects/BackgroundMusicLoop.json '{ "Sound": { "audioName": "NoSuchMusic", "loop": true } }'
# The bank is whole here, so the menu ship's engine would hum under the missing music.
silence_effects
check "unknown event" "AUDIO: event 'NoSuchMusic' not found"

fresh_tree
replace sounds/Master.bank.json '{ "events": { "Empty": { "tracks": [] },
    "BackgroundLoop": { "tracks": [ { "file": "music/Nowhere.wav", "repeat": true } ], "loop": { "start_ms": 0, "end_ms": 1000 } } } }'
check "missing sound file" "music/Nowhere.wav"

echo "PASS: every bad sound input gave its line, silence, and a clean exit"
