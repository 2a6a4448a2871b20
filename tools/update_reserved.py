#!/usr/bin/env python3
"""Writes the pool counts a level really needs into its "vecReserved", from the Ctrl+T dump.

Play the level as far as it goes, press Ctrl+T (the game writes assets/data/level/TEST.json),
then run this on the level file. Each count the dump holds above the level's is raised to the
dump's; a key the level lacks is added when the dump's count is above 0. Counts the level holds
above the dump stay, unless --lower is given. Only the "vecReserved" section changes: the rest
of the file stays byte for byte. The section keeps its layout (one member a line or several,
"key": or "key" :, its indent and width); new keys go into their byte-order place when the
section is in byte order, at its end otherwise. Each change is printed as one line.

Usage: update_reserved.py LEVEL.json [--dump TEST.json] [--lower]
       (the dump defaults to TEST.json beside the level file)
Exit status: 0 when the level is up to date or was updated, 1 on a file that cannot be used.
"""
import argparse
import json
import os
import re
import sys

SECTION = "vecReserved"
INDENT_STEP = "   "  # The styled writer's indent, for a section with no members to copy

# One member of a section whose values are all counts: key, blanks around ':', digits.
MEMBER = re.compile(r'"((?:[^"\\]|\\.)*)"(\s*):(\s*)(\d+)')
KEY_END = re.compile(r"\s*:\s*")  # What follows a string that is a member's key


class UsageError(Exception):
    pass


def skip_string(text, i):
    """Offset just past the JSON string that opens at text[i]."""
    i += 1
    while text[i] != '"':
        i += 2 if text[i] == "\\" else 1
    return i + 1


def tokens(text, i=0):
    """Start and end of every string, brace and bracket of a JSON text from offset i on."""
    while i < len(text):
        if text[i] == '"':
            end = skip_string(text, i)
            yield i, end
            i = end
            continue
        if text[i] in "{}[]":
            yield i, i + 1
        i += 1


def section_span(text):
    """Offsets of the top-level "vecReserved" object's opening and closing braces."""
    depth = 0
    for at, end in tokens(text):
        c = text[at]
        if c in "{[":
            depth += 1
        elif c in "}]":
            depth -= 1
        elif depth == 1 and KEY_END.match(text, end) and json.loads(text[at:end]) == SECTION:
            start = KEY_END.match(text, end).end()
            if text[start] != "{":
                raise UsageError(f'"{SECTION}" is not an object')
            return start, closing_brace(text, start)
    raise UsageError(f'has no "{SECTION}" section; add an empty one ("{SECTION}": {{}}) first')


def closing_brace(text, start):
    depth = 0
    for at, _ in tokens(text, start):
        if text[at] in "{[":
            depth += 1
        elif text[at] in "}]":
            depth -= 1
            if depth == 0:
                return at


def is_count(value):
    return isinstance(value, int) and not isinstance(value, bool) and value >= 0


def read_dump(path):
    try:
        with open(path, encoding="utf-8") as f:
            dump = json.load(f)
    except (OSError, ValueError) as error:
        raise UsageError(f"cannot read the dump {path}: {error}")
    counts = dump.get(SECTION) if isinstance(dump, dict) else None
    if not isinstance(counts, dict) or not all(is_count(v) for v in counts.values()):
        raise UsageError(f'{path} holds no "{SECTION}" of counts (is it a Ctrl+T dump?)')
    return counts


class Layout:
    """How a section is written today, so that a rewritten one looks the same."""

    def __init__(self, text, start, end):
        body = text[start + 1 : end]
        member_lines = [line for line in body.split("\n") if MEMBER.search(line)]
        line_start = text.rfind("\n", 0, start) + 1
        owner_indent = re.match(r"\s*", text[line_start:start]).group(0)
        self.close_indent = owner_indent
        # An empty section takes its members' spelling from its own key.
        first = MEMBER.search(body)
        around = first.group(2, 3) if first else re.search(r'"(\s*):(\s*)$', text[:start]).groups()
        self.separator = around[0] + ":" + around[1]
        self.indent = re.match(r"\s*", member_lines[0]).group(0) if member_lines else owner_indent + INDENT_STEP
        self.packed = any(len(MEMBER.findall(line)) > 1 for line in member_lines)
        self.width = max((len(line) for line in member_lines), default=0)

    def write(self, items):
        texts = [f"{json.dumps(key)}{self.separator}{value}" for key, value in items]
        lines = [self.indent + texts[0]]
        for member in texts[1:]:
            # A packed line takes members while it stays within the widest line of today.
            joined = f"{lines[-1]}, {member}"
            if self.packed and len(joined) + 1 <= self.width:
                lines[-1] = joined
            else:
                lines.append(self.indent + member)
        return "{\n" + ",\n".join(lines) + "\n" + self.close_indent + "}"


def update(level_path, dump_path, lower):
    counts = read_dump(dump_path)
    try:
        with open(level_path, encoding="utf-8", newline="") as f:
            text = f.read()
        json.loads(text)
    except (OSError, ValueError) as error:
        raise UsageError(f"cannot read {level_path}: {error}")
    start, end = section_span(text)
    section = json.loads(text[start : end + 1])
    for key, value in section.items():
        if not is_count(value):
            raise UsageError(f"{SECTION}.{key} is {json.dumps(value)}, not a count")

    name = os.path.basename(level_path)
    report = []
    values = dict(section)
    for key, needed in counts.items():
        has = section.get(key)
        if has is None:
            if needed > 0:
                values[key] = needed
                report.append(f"{name}: {SECTION}.{key} added, {needed}")
        elif needed > has or (lower and needed < has):
            values[key] = needed
            report.append(f"{name}: {SECTION}.{key} {has} -> {needed}")
    if not report:
        print(f"{name}: {SECTION} already covers the dump")
        return

    added = [key for key in values if key not in section]
    if added:
        keys = list(section)
        keys = sorted(keys + added) if keys == sorted(keys) else keys + added
        new_section = Layout(text, start, end).write([(key, values[key]) for key in keys])
        text = text[:start] + new_section + text[end + 1 :]
    else:
        # Only digits change: every other byte of the section stays where it is.
        pieces = [text[:start]]
        last = start
        for member in MEMBER.finditer(text, start, end):
            key = json.loads(f'"{member.group(1)}"')
            pieces.append(text[last : member.start(4)] + str(values[key]))
            last = member.end(4)
        text = "".join(pieces) + text[last:]

    temp = level_path + ".tmp"
    with open(temp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(temp, level_path)
    print("\n".join(report))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("level", help="the level file to update")
    parser.add_argument("--dump", help="the Ctrl+T dump (default: TEST.json beside the level)")
    parser.add_argument("--lower", action="store_true", help="also lower counts above the dump's")
    args = parser.parse_args()
    dump = args.dump or os.path.join(os.path.dirname(args.level), "TEST.json")
    try:
        update(args.level, dump, args.lower)
    except UsageError as error:
        print(f"update_reserved: {os.path.basename(args.level)}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
