#!/usr/bin/env python3
"""Runs tools/update_reserved.py on copies of the levels and the Ctrl+T dump under
tests/fixtures/reserved and checks the files it leaves and the lines it prints."""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "update_reserved.py"
FIXTURES = ROOT / "tests" / "fixtures" / "reserved"


class UpdateReserved(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="caldrune_reserved_"))
        self.copy_fixtures()

    def copy_fixtures(self):
        for f in FIXTURES.iterdir():
            shutil.copy(f, self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def run_tool(self, level, *options):
        return subprocess.run(
            [sys.executable, str(TOOL), str(self.folder / level), *options], capture_output=True, text=True
        )

    def text(self, name):
        return (self.folder / name).read_text(encoding="utf-8")

    def write_dump(self, counts):
        path = self.folder / "Other.json"
        path.write_text(json.dumps({"vecReserved": counts}), encoding="utf-8")
        return str(path)

    def test_one_member_a_line_raises_in_place_and_appends_new_keys(self):
        before = self.text("Level_Lines.json")
        result = self.run_tool("Level_Lines.json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            result.stdout.splitlines(),
            [
                "Level_Lines.json: vecReserved.Billboard added, 3",
                "Level_Lines.json: vecReserved.Button added, 42",
                "Level_Lines.json: vecReserved.Font added, 40",
                "Level_Lines.json: vecReserved.Mesh 50 -> 57",
                "Level_Lines.json: vecReserved.Mount added, 42",
                "Level_Lines.json: vecReserved.Sound added, 27",
                "Level_Lines.json: vecReserved.goVec 100 -> 104",
            ],
        )
        section = before.index('"vecReserved"')
        after = self.text("Level_Lines.json")
        self.assertEqual(after[:section], before[:section])
        # Trail stays above the dump's 2; Bomb, 0 in the dump, is not added.
        self.assertEqual(
            after[section:],
            '"vecReserved": {\n'
            '      "goVec": 104,\n      "Mesh": 57,\n      "Transform": 80,\n      "Trail": 6,\n'
            '      "Billboard": 3,\n      "Button": 42,\n      "Font": 40,\n      "Mount": 42,\n'
            '      "Sound": 27\n   }\n}\n',
        )

    def test_packed_section_in_byte_order_takes_new_keys_in_order_within_its_width(self):
        result = self.run_tool("Level_Packed.json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            self.text("Level_Packed.json"),
            "{\n"
            '   "levelattribute" : { "fogFar" : 30000.0 },\n'
            '   "vecReserved" : {\n'
            '      "Billboard" : 3, "Button" : 42, "Font" : 40,\n'
            '      "Mesh" : 57, "Mount" : 42, "Sound" : 27, "Trail" : 2,\n'
            '      "Transform" : 80, "goVec" : 109\n'
            "   }\n"
            "}",
        )

    def test_without_new_keys_only_the_digits_change(self):
        before = self.text("Level_Packed.json")
        result = self.run_tool("Level_Packed.json", "--dump", self.write_dump({"Mesh": 1500, "Font": 3}))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Level_Packed.json: vecReserved.Mesh 12 -> 1500\n")
        self.assertEqual(self.text("Level_Packed.json"), before.replace('"Mesh" : 12', '"Mesh" : 1500'))

    def test_lower_brings_counts_above_the_dump_down(self):
        result = self.run_tool("Level_Lines.json", "--lower")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Level_Lines.json: vecReserved.Trail 6 -> 2", result.stdout.splitlines())
        self.assertEqual(json.loads(self.text("Level_Lines.json"))["vecReserved"]["Trail"], 2)

    def test_a_second_run_finds_nothing_to_do(self):
        self.run_tool("Level_Lines.json")
        before = self.text("Level_Lines.json")
        result = self.run_tool("Level_Lines.json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Level_Lines.json: vecReserved already covers the dump\n")
        self.assertEqual(self.text("Level_Lines.json"), before)

    def test_files_it_cannot_use_are_refused_and_left_alone(self):
        # What is wrong, the level, the dump's text (None: the fixture's), the level's text
        # edited (None: as it is), and what the refusal says.
        cases = [
            ("a dump of something else", "Level_Lines.json", '{"Saved": 1}', None, 'holds no "vecReserved"'),
            ("a negative count in the dump", "Level_Lines.json", '{"vecReserved": {"Mesh": -1}}', None, "holds no"),
            ("a count that is text", "Level_Lines.json", None, ('"Mesh": 50', '"Mesh": "50"'), 'Mesh is "50"'),
            ("no section", "Level_Lines.json", None, ('"vecReserved"', '"reserved"'), 'has no "vecReserved"'),
            (
                "a section of another kind",
                "Level_Packed.json",
                None,
                ('"vecReserved" : {', '"vecReserved" : [ 1 ], "x" : {'),
                "not an object",
            ),
        ]
        for what, level, dump, edit, message in cases:
            with self.subTest(what):
                self.copy_fixtures()
                if edit:
                    path = self.folder / level
                    path.write_text(self.text(level).replace(*edit), encoding="utf-8")
                if dump:
                    (self.folder / "TEST.json").write_text(dump, encoding="utf-8")
                before = self.text(level)
                result = self.run_tool(level)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(self.text(level), before)


if __name__ == "__main__":
    unittest.main()
