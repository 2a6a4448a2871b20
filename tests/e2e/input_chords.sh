#!/usr/bin/env bash
# The real game under Xvfb, on a private copy of the asset tree: after the splash is skipped,
# each Ctrl+T press writes the pool sizes to "TEST.json" once, however long it is held (the
# second write backs the first up into "Archive/"), and SIGTERM ends the game with status 0.
set -u
source "$(dirname "$0")/common.bash"
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
repo="$2"

e2e_start_x
e2e_private_tree "$repo"
level="$E2E_TREE/assets/data/level"
e2e_start_game "$game"
id="$(e2e_wait_window)" || exit 1
e2e_skip_splash "$id" || exit 1
[ -e "$level/TEST.json" ] && { echo "FAIL: TEST.json written before any chord"; exit 1; }

# Held on for a while after the write: a held chord must not write again.
e2e_ctrl_t "$id" 1.5 || exit 1
[ -e "$level/TEST.json" ] || { echo "FAIL: Ctrl+T wrote no TEST.json"; cat "$E2E_LOG"; exit 1; }
grep -q '"vecReserved"' "$level/TEST.json" || { echo "FAIL: TEST.json holds no vecReserved"; exit 1; }
archived() { ls "$level/Archive" 2>/dev/null | grep -c '^TEST'; }
[ "$(archived)" = 0 ] || { echo "FAIL: a held Ctrl+T wrote more than once ($(archived) backups)"; exit 1; }
[ "$(e2e_count_lines '^File created$')" = 1 ] || { echo "FAIL: a held Ctrl+T wrote more than once"; cat "$E2E_LOG"; exit 1; }

e2e_ctrl_t "$id" || exit 1
[ "$(archived)" = 1 ] || { echo "FAIL: the second press made $(archived) backups, want 1"; exit 1; }

e2e_stop_and_wait
status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status"; cat "$E2E_LOG"; exit 1; }
echo "PASS: one TEST.json write per Ctrl+T press, held or not; exit status 0 on SIGTERM"
