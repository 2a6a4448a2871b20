#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says; prints the
# places. Fix them with: clang-format -i <file>.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
clang-format --dry-run -Werror "${files[@]}"
