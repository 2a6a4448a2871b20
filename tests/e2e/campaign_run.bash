# The campaign levels' scripted runs in the launcher's tick-exact mode: each plays its level's
# first tasks for real from an input script in ticks/ and reads the state lines it printed.
# Sourced after common.bash by the campaign_<level>.sh scripts, which give the launcher as $3.
launcher="$(readlink -f "$3")"
TICKS_DIR="$(dirname "${BASH_SOURCE[0]}")/ticks"
e2e_start_x

# Runs level $1 for $2 ticks with its input script, printing every 30th tick and the
# objects named in $3 (comma separated, may be empty); further options go to the launcher.
campaign_run() {
    local level="$1" ticks="$2" objects="${3:-}" extra=()
    [ -n "$objects" ] && extra=(--objects "$objects")
    extra+=("${@:4}")
    e2e_ticks "$launcher" "$level" "$ticks" "$TICKS_DIR/${level%.json}.txt" --probe-every 30 "${extra[@]}" || exit 1
}

# The first tick (of those printed) on which task $1 is current, empty if none.
task_tick() {
    sed -n "s/^probe \([0-9]*\) task [0-9-]* $1 .*/\1/p" "$E2E_LOG" | head -n 1
}

# Fails unless task $2 came after task $1, and says on which ticks.
expect_advance() {
    local from to
    from="$(task_tick "$1")"
    to="$(task_tick "$2")"
    [ -n "$from" ] || e2e_fail "task $1 never came"
    [ -n "$to" ] && [ "$to" -gt "$from" ] || e2e_fail "task $1 did not pass on to $2 ($(grep ' task ' "$E2E_LOG" | tail -n 1))"
    echo "PASS: $1 (tick $from) passed on to $2 (tick $to)"
}

# The "active" field of object $2's line on tick $1.
object_active() { e2e_field "$(e2e_probe "$1" "object $2")" active; }
