#!/usr/bin/env bash
# Fuzzes every file reader for a short, bounded time: builds the targets of tests/fuzz with
# clang (libFuzzer, ASan + UBSan) in build-fuzz/, then for each target first runs every input
# under tests/fuzz/regressions/<target>/ once, then fuzzes it over a scratch copy of its
# seeds: the real data files of its kind from assets/ and tests/fixtures, the committed
# tests/fuzz/seeds/<target>/ and the regression inputs. Exits non-zero on any finding (crash,
# sanitizer report, leak, time-out, memory blow-up); new crash inputs stay in
# build-fuzz/findings/<target>/.
#   tools/fuzz.sh                 every target
#   tools/fuzz.sh bank ogg        only these
# FUZZ_SECONDS (default 15) is the fuzzing time of each target; FUZZ_JOBS (default: the
# number of cores) targets run at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-15}"
jobs="${FUZZ_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALDRUNE_FUZZ=ON \
    -DCALDRUNE_TESTS=OFF -DCALDRUNE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for bin in "$build"/bin/fuzz_*; do targets+=("${bin##*/fuzz_}"); done
fi

# The data files of each target's kind; "Fuzz" names a target's own input file, never a seed.
seeds() {
    local a="$root/assets" f="$root/tests/fixtures"
    case "$1" in
        level) find "$a/data/level" "$f"/*/data/level -name '*.json' ;;
        layer) find "$a/data/layers" "$f"/*/data/layers -name '*.json' ;;
        prefab) find "$a/data/gameobjects" "$f"/*/data/gameobjects -name '*.json' ;;
        config) find "$a/data" "$f"/*/data -maxdepth 1 -name Config.json ;;
        animationlist) find "$a/data" "$f"/*/data -maxdepth 1 -name AnimationList.json ;;
        banklist) find "$a/data/sound" -name banks.json ;;
        bank) find "$a/sounds" -maxdepth 1 -name '*.bank.json' ;;
        wav) find "$a/sounds" -name '*.wav' ;;
        # Real Vorbis files nobody here wrote (Debian's sound-theme-freedesktop).
        ogg) find /usr/share/sounds/freedesktop/stereo -type f -name '*.oga' ;;
        texture) find "$a/textures" -type f ;;
        bitmapfont) find "$a/fonts" -name '*.fnt' ;;
        # The generated models, both formats (assimp-testmodels is 74 MB installed: not used).
        model) find "$a/models" -type f \( -name '*.obj' -o -name '*.fbx' \) -size -64k ;;
    esac 2>/dev/null || true
}

# Longest input: above the largest seed of the kind, far below what reaches the read bounds.
max_len() {
    case "$1" in
        wav) echo 8192 ;;
        ogg) echo 20000 ;;
        texture) echo 32768 ;;
        model) echo 65536 ;;
        *) echo 16384 ;;
    esac
}

scratch="$build/scratch"
rm -rf "$scratch"
mkdir -p "$scratch"
export TMPDIR="$scratch/tmp" # The targets' private asset trees
mkdir -p "$TMPDIR"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:${LSAN_OPTIONS:-}"

# Writes $scratch/<target>.log; leaves $scratch/<target>.failed on a finding.
run_target() {
    local name="$1" bin="$build/bin/fuzz_$1" log="$scratch/$1.log"
    local regressions="$root/tests/fuzz/regressions/$name" corpus="$scratch/corpus/$name"
    local findings="$build/findings/$name"
    local limits=(-rss_limit_mb=2048 -timeout=10)
    if [ ! -x "$bin" ]; then
        echo "no fuzz target '$name'" >"$log"
        touch "$scratch/$name.failed"
        return
    fi
    mkdir -p "$corpus" "$findings" "$scratch/run/$name"
    cd "$scratch/run/$name"
    local input
    for input in "$regressions"/*; do
        [ -f "$input" ] || continue
        if "$bin" "${limits[@]}" "$input" >>"$log" 2>&1; then
            cp "$input" "$corpus/"
        else
            echo "REGRESSION: $name ${input#"$root"/}" >>"$log"
            touch "$scratch/$name.failed"
        fi
    done
    seeds "$name" | while read -r file; do cp "$file" "$corpus/$(basename "$(dirname "$file")")_${file##*/}"; done
    cp "$root/tests/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    if ! "$bin" "${limits[@]}" -max_len="$(max_len "$name")" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >>"$log" 2>&1; then
        echo "FINDING: $name, input in ${findings#"$root"/}/" >>"$log"
        touch "$scratch/$name.failed"
    fi
}

for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
    if [ -e "$scratch/$name.failed" ]; then
        failed=1
        echo "=== fuzz $name: FAILED"
        grep -E "^(REGRESSION|FINDING|no fuzz target)|ERROR: |SUMMARY: |runtime error|what\(\)" "$scratch/$name.log" | head -20
    else
        echo "=== fuzz $name: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$') runs)"
    fi
done
[ "$failed" -eq 0 ] || echo "fuzz: findings; logs in ${scratch#"$root"/}/"
exit "$failed"
