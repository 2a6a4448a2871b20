#!/usr/bin/env bash
# Builds Caldrune with its tests and runs every test: headless unit tests, GL tests and
# end-to-end runs of the real program under Xvfb. Set CALDRUNE_SANITIZE=ON for an
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup-debian.sh"
sanitize="${CALDRUNE_SANITIZE:-OFF}"
build="$root/build"
[ "$sanitize" = "ON" ] && build="$root/build-asan"
# The tests only build the benchmarks, so they link the tested engine instead of an -O3 copy.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALDRUNE_SANITIZE="$sanitize" \
    -DCALDRUNE_BENCH_ENGINE_COPY=OFF
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
[ "$sanitize" = "ON" ] || bash "$root/tools/fuzz.sh" # The fuzz build has the sanitizers anyway
