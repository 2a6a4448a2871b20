#!/usr/bin/env bash
# assetgen under a root where every write fails (a plain file stands where its folders would
# go): it still tries every file, names each one it cannot write, and exits with 1, so the
# build stops instead of going on with assets missing.
set -u
assetgen="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/blocker"
"$assetgen" "$scratch/blocker/assets" >"$scratch/out" 2>&1
status=$?
fail() { echo "assetgen_failed_write: $*"; head -5 "$scratch/out"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "^assetgen: cannot write $scratch/blocker/assets/textures/" "$scratch/out" || fail "no line for a texture"
grep -q "^assetgen: cannot write .*\.wav$" "$scratch/out" || fail "no line for a sound: it stopped early"
grep -q "^assetgen: [0-9]* writes failed$" "$scratch/out" || fail "no count of the failed writes"
[ ! -e "$scratch/blocker/assets" ] || fail "something was written"
echo "assetgen_failed_write: exit 1 with every failed write named"
