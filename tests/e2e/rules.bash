# Helpers for the checks of game rules on the tick-exact mode's state lines (TickMode.h),
# read from $E2E_LOG after e2e_ticks. Source after common.bash.

# KIND EXPR [FROM [TO]]: prints the first tick from FROM to TO whose state line of the kind
# ("ship", "pilot", "shots", "object NAME", "detail NAME", ...) makes the Python expression
# true, and fails when there is none. In the expression f holds the line's name=value
# fields and w its other words (numbers where they read as numbers), so "w[2] > 1000" is the
# ship's z and "f['health'] < 50" its health.
e2e_first() {
    python3 - "$E2E_LOG" "$@" <<'PY'
import sys
log, kind, cond = sys.argv[1:4]
low = int(sys.argv[4]) if len(sys.argv) > 4 else 0
high = int(sys.argv[5]) if len(sys.argv) > 5 else 1 << 30
head = kind + " "
def number(text):
    try:
        return float(text)
    except ValueError:
        return text
for line in open(log, errors="replace"):
    parts = line.rstrip("\n").split(" ", 2)
    if len(parts) < 3 or parts[0] != "probe" or not parts[2].startswith(head):
        continue
    tick = int(parts[1])
    if tick < low or tick > high:
        continue
    f, w = {}, []
    for word in parts[2][len(head):].split():
        name, eq, value = word.partition("=")
        if eq:
            f[name] = number(value)
        else:
            w.append(number(word))
    if eval(cond):
        print(tick)
        sys.exit(0)
sys.exit(1)
PY
}

# TICK KIND EXPR: true when the state line of the kind on the tick makes the expression true.
e2e_at() {
    e2e_first "$2" "$3" "$1" "$1" >/dev/null
}

# TICK PATTERN: the number of lines matching the pattern (grep -E) printed before the state
# lines of the tick, so on the ticks before it.
e2e_lines_before() {
    awk -v head="probe $1 " -v pattern="$2" 'index($0, head) == 1 { exit } $0 ~ pattern { n++ } END { print n + 0 }' \
        "$E2E_LOG"
}

# Fails the script with the message unless the state line of the kind on the tick makes the
# expression true; the line is shown with the failure.
e2e_assert() {
    local tick="$1" kind="$2" cond="$3" message="$4"
    e2e_at "$tick" "$kind" "$cond" && return 0
    e2e_fail "$message (tick $tick: $(e2e_probe "$tick" "$kind"))"
}

# PATTERN: the first tick whose state lines come after the first line matching the pattern
# (grep -E), so the tick the line belongs to; fails when no line matches.
e2e_tick_after() {
    awk -v pattern="$1" 'seen && /^probe [0-9]+ / { print $2; found = 1; exit } $0 ~ pattern { seen = 1 }
        END { exit !found }' "$E2E_LOG"
}

# True when the awk expression over numbers holds.
e2e_holds() {
    awk "BEGIN { exit !($1) }"
}
