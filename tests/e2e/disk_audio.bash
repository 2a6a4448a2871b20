# Helpers for the scripts that listen to the real game through SDL's disk audio driver: it
# writes what the game plays into a file, float32 stereo at 48 kHz, at about the rate it is
# played, ahead of the wall clock at times. So the file's size is stamped with the wall
# clock every 20 ms (sound_clock), and a level at a time is read where the file was then.
# Source after common.bash and before starting the game.
audio_file="$(mktemp)"
clock_file="$(mktemp)"
trap 'e2e_cleanup; [ -n "${clock_pid:-}" ] && kill "$clock_pid" 2>/dev/null; rm -f "$audio_file" "$clock_file"' EXIT
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$audio_file"

BYTES_PER_SECOND=$((48000 * 2 * 4))

size_now() { stat -c %s "$audio_file"; }

# Byte offset of the first 20 ms of the file from the offset given that start a tenth of a
# second of sound above the level given (a click is no start); prints nothing while there
# is none.
sound_onset() {
    python3 - "$audio_file" "$1" "$2" <<'PY'
import array, math, sys
block = 48000 * 2 * 4 // 50
run = 5
with open(sys.argv[1], "rb") as f:
    offset = int(sys.argv[2]) - int(sys.argv[2]) % block
    f.seek(offset)
    loud = []
    while True:
        raw = f.read(block)
        if len(raw) < block:
            break
        data = array.array("f", raw)
        loud = loud + [offset] if math.sqrt(sum(v * v for v in data) / len(data)) > float(sys.argv[3]) else []
        if len(loud) == run:
            print(loud[0])
            break
        offset += block
PY
}

# The RMS of every tenth of a second between two byte offsets, for a failure's report.
rms_profile() {
    python3 - "$audio_file" "$1" "$2" <<'PY'
import array, math, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
block = 48000 * 2 * 4 // 10
start -= start % 8
with open(path, "rb") as f:
    f.seek(start)
    levels = []
    for _ in range(max(0, (end - start) // block)):
        data = array.array("f", f.read(block))
        levels.append("%.3f" % (math.sqrt(sum(v * v for v in data) / len(data)) if data else 0.0))
print("rms every 0.1 s:", " ".join(levels))
PY
}

# Starts stamping the file's size with the wall clock ("SECONDS BYTES" lines).
sound_clock() {
    while :; do
        echo "$EPOCHREALTIME $(stat -c %s "$audio_file" 2>/dev/null || echo 0)"
        sleep 0.02
    done >"$clock_file" &
    clock_pid=$!
}

# RMS of the sound played between two wall-clock times (seconds, as $EPOCHREALTIME).
rms_at() {
    python3 - "$audio_file" "$clock_file" "$1" "$2" <<'PY'
import array, bisect, math, sys
path, clock, t0, t1 = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
stamps = [tuple(map(float, line.split())) for line in open(clock) if len(line.split()) == 2]
times = [t for t, _ in stamps]
def offset(t):
    i = min(max(bisect.bisect_left(times, t), 1), len(stamps) - 1)
    (ta, a), (tb, b) = stamps[i - 1], stamps[i]
    return int(a + (b - a) * min(max((t - ta) / (tb - ta), 0.0), 1.0)) if tb > ta else int(b)
start, end = offset(t0), offset(t1)
start -= start % 8
end -= end % 8
with open(path, "rb") as f:
    f.seek(start)
    data = array.array("f", f.read(max(0, end - start)))
print("%.6f" % (math.sqrt(sum(v * v for v in data) / len(data)) if data else 0.0))
PY
}

# The wall-clock time at which the file reached the byte offset.
time_of() {
    awk -v at="$1" '$2 >= at { print $1; found = 1; exit } END { exit !found }' "$clock_file"
}

# Waits until the wall clock reaches the time given (seconds, as $EPOCHREALTIME); fails when
# the game has ended.
until_time() {
    while awk -v now="$EPOCHREALTIME" -v t="$1" 'BEGIN { exit !(now < t) }'; do
        kill -0 "$E2E_GAME_PID" 2>/dev/null || return 1
        sleep 0.02
    done
}

# The time the seconds given after the time given.
time_after() { awk -v t="$1" -v s="$2" 'BEGIN { printf "%.6f\n", t + s }'; }

# True when the awk condition holds for the level l.
level_is() { awk -v l="$1" "BEGIN { exit !($2) }"; }
