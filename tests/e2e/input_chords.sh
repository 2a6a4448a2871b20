#!/usr/bin/env bash
# In the tick-exact mode on the main menu, on a private copy of the asset tree: each Ctrl+T
# press writes the pool sizes to "TEST.json" once, however long it is held (the second write
# backs the first up into "Archive/"), and the game ends with status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"

e2e_start_x
e2e_private_tree "$2"
level="$E2E_TREE/assets/data/level"
# The first press held for 1.5 s, the second tapped. Backups are named by the second, so
# the second press comes more than a second after the first.
script="$E2E_HOME/chords.txt"
cat >"$script" <<'TICKS'
100 key down ctrl
100 key down t
190 key up t
190 key up ctrl
TICKS
e2e_press "$script" 400 ctrl t
e2e_ticks "$launcher" MainMenu.json 420 "$script" || exit 1
[ -e "$level/TEST.json" ] || e2e_fail "Ctrl+T wrote no TEST.json"
grep -q '"vecReserved"' "$level/TEST.json" || e2e_fail "TEST.json holds no vecReserved"
# A held press writing again would make more than two writes and more than one backup.
[ "$(e2e_count_lines '^File created$')" = 2 ] || e2e_fail "two presses, one held, did not write exactly twice"
backups="$(ls "$level/Archive" 2>/dev/null | grep -c '^TEST')"
[ "$backups" = 1 ] || e2e_fail "the second press made $backups backups, want 1"
echo "PASS: one TEST.json write per Ctrl+T press, held or not; exit status 0"
