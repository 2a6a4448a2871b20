#!/usr/bin/env bash
# The campaign through the level list in the tick-exact mode, from the main menu: the level
# select opens with its first entry highlighted, and Enter launches the tutorial. Ctrl+Shift+T
# then skips a task every 40 ticks (never a last one, which is a short timer after each
# level's real objective), so each level ends in its victory and the fly-out loads the next
# list entry; in the Rift level the chord skips the fights between the script's steps up to
# its last task, whose script pulls the ship into the rift and hands over to the City level.
# After the last level the game goes on to the main menu, and "Saved.json" names the last
# level. No "not found" line, exit status 0.
set -u
source "$(dirname "$0")/common.bash"
launcher="$(readlink -f "$3")"
e2e_start_x
# Ctrl+Shift+T holds Ctrl+T, the pool-size dump, which writes into the asset tree: a copy.
e2e_private_tree "$2"
saved="$HOME/Documents/Caldrune/Saved.json"

TICKS=30000
script="$E2E_HOME/campaign.txt"
e2e_press "$script" 30 x
e2e_press "$script" 120 down
e2e_press "$script" 140 down
e2e_press "$script" 160 return # Level select
e2e_press "$script" 220 return # Its first entry
for ((tick = 700; tick < TICKS; tick += 40)); do e2e_press "$script" "$tick" ctrl shift t; done
e2e_ticks "$launcher" MainMenu.json "$TICKS" "$script" --probe-every 30 --probe 200 || exit 1
e2e_no_missing

e2e_expect 200 menu '^UI_LevelSelect 0 ' "no level select with its first entry highlighted"
levels="$(sed -n 's/^probe [0-9]* menu .* level=//p' "$E2E_LOG" | uniq | tr '\n' ' ')"
want="MainMenu.json Level_Tutorial.json Level_Rift.json Level_City.json Level_Hive.json Level_Core.json Level_Race.json MainMenu.json "
[ "$levels" = "$want" ] || e2e_fail "the campaign went through: $levels"
echo "PASS: the level select launched the tutorial, and each level's victory went on to the next: $levels"
for level in Level_Tutorial Level_Rift Level_City Level_Hive Level_Core Level_Race; do
    tick="$(e2e_turns menu "level=$level\\.json" | head -n 1)"
    echo "note: $level from tick $tick"
done
python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1])).get("CurrentLevel") != 5)' "$saved" ||
    e2e_fail "\"Saved.json\" does not name the last level: $(cat "$saved")"
echo "PASS: the last level went on to the main menu, \"Saved.json\" names it"
