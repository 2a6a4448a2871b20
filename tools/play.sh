#!/usr/bin/env bash
# Builds Caldrune and starts it. The game reads "../../assets/", so it runs from build/bin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup-debian.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALDRUNE_TESTS=OFF -DCALDRUNE_BENCH=OFF
cmake --build "$root/build" -j"$(nproc)" --target Caldrune
cd "$root/build/bin"
exec ./Caldrune
