"""The script parser: each step read into what it does, every mistake of a script
reported at once with its line, a script that is not UTF-8 refused with its line,
every step that waits taking its own time-out with `within`, and keys typed ahead."""

import os
import tempfile
import unittest

import tool_path  # noqa: F401
from console_script import script


def step(line):
    """The step of one line, after a start."""
    return script.parse("start x\n" + line + "\n").steps[1]


class Steps(unittest.TestCase):
    def test_each_step_is_read_into_what_it_does(self):
        cases = [
            ('start greet a "two words" -x', "start",
             dict(program="greet", arguments=["a", "two words", "-x"])),
            ("START Greet", "start", dict(program="Greet", arguments=[])),
            (r'type "a \\ b \" c"', "type", dict(text='a \\ b " c', enter=False)),
            ('type line ""', "type", dict(text="", enter=True)),
            ("press Up Ctrl+F5 q", "press",
             dict(keys=[("Up", b"\x1b[A"), ("Ctrl+F5", b"\x1b[15;5~"), ("q", b"q")],
                  until=None)),
            ('wait for "Name: "', "wait", dict(text="Name: ")),
            ("pause 250ms", "pause", dict(seconds=0.25)),
            ("pause .5", "pause", dict(seconds=0.5)),
            ('expect "anywhere"', "wait", dict(text="anywhere")),
            ('Expect Row 12 "a row"', "expect-row", dict(row=12, text="a row")),
            ("expect colours row 3 1E", "expect-colours",
             dict(row=3, columns=None, attribute=0x1E)),
            ("expect colors row 3 column 7 0x4f", "expect-colours",
             dict(row=3, columns=(7, 7), attribute=0x4F)),
            ("expect colours row 0 columns 2 to 9 7", "expect-colours",
             dict(row=0, columns=(2, 9), attribute=0x07)),
            ("expect colours row 0 columns 2-9 F0", "expect-colours",
             dict(columns=(2, 9), attribute=0xF0)),
            ("expect cursor row 4 column 0", "expect-cursor", dict(row=4, column=0)),
            ("expect exit -1", "expect-exit", dict(code=-1)),
            ("expect exit 300 within 2s", "expect-exit", dict(code=300, timeout=2.0)),
            ("end input", "end-input", {}),
            ("set timeout 2s", "set", dict(setting="timeout", seconds=2.0)),
            ("set repeat 100ms", "set", dict(setting="repeat", seconds=0.1)),
            ("set typing delay 0", "set", dict(setting="typing", seconds=0.0)),
            ("set size 100x30", "set", dict(setting="size", size=(100, 30))),
            ("set size 1000X500", "set", dict(setting="size", size=(1000, 500))),
        ]
        for line, action, fields in cases:
            with self.subTest(line=line):
                found = script.parse(line + "\n" if line.lower().startswith("start")
                                     else "start x\n" + line + "\n").steps[-1]
                self.assertEqual(found.action, action)
                self.assertEqual(found.source, line)
                for name, value in fields.items():
                    self.assertEqual(getattr(found, name), value, name)

    def test_a_press_until_checks_after_each_press(self):
        found = step('press Down Enter until row 3 "> third" within 2s')
        self.assertEqual([name for name, _ in found.keys], ["Down", "Enter"])
        self.assertEqual((found.until.action, found.until.row, found.until.text,
                          found.until.timeout), ("expect-row", 3, "> third", 2.0))
        self.assertIsNone(found.timeout)
        found = step("press Tab until cursor row 1 column 5")
        self.assertEqual((found.until.action, found.until.row, found.until.column),
                         ("expect-cursor", 1, 5))

    def test_the_rows_of_an_expected_screen_follow_it_after_bars(self):
        parsed = script.parse("start x\nexpect screen within 1s\n  |  indented  \n|\n"
                              "|last\nexpect exit 0\n")
        screen = parsed.steps[1]
        self.assertEqual((screen.action, screen.timeout), ("expect-screen", 1.0))
        self.assertEqual(screen.rows, ["  indented", "", "last"])
        self.assertEqual([found.line for found in parsed.steps], [1, 2, 6])

    def test_comments_and_blank_lines_are_skipped_and_steps_keep_their_lines(self):
        parsed = script.parse("# a greeting\n\nset timeout 1s\n  start x\n\t# more\n"
                              "wait for \"# not a comment\"\n")
        self.assertEqual([(found.line, found.action) for found in parsed.steps],
                         [(3, "set"), (4, "start"), (6, "wait")])
        self.assertEqual(parsed.steps[2].text, "# not a comment")


class Mistakes(unittest.TestCase):
    def mistakes(self, text):
        with self.assertRaises(script.ScriptErrors) as raised:
            script.parse(text)
        return [str(error) for error in raised.exception.errors]

    def test_each_mistake_is_reported_with_its_line_and_what_is_wrong(self):
        cases = [
            ("frobnicate", "unknown step 'frobnicate'; the steps are start, type, press, "
             "wait for, pause, expect, end input and set"),
            ('type "no end', "a text in double quotes has no closing quote"),
            ("type hello", 'the text to type goes in double quotes: "hello"'),
            ('press "a"', 'keys are named without quotes; to type a text, write: type "a"'),
            ("press Ctrl+c", "Ctrl+c is not typed: under Wine it ends the program"),
            ("press F13", "unknown key 'F13'"),
            ('press a until', "expected row, colours, cursor or a text in double quotes, "
             "found 'nothing'"),
            ('wait "x"', "expected for, found 'x'"),
            ('wait for "x" within soon', "'soon' is no duration (say 2s, 0.5s or 500ms)"),
            ('wait for "x" within 2 s', "more than the step takes: s"),
            ("pause", "the duration is missing"),
            ('expect row x "a"', "row: 'x' is no whole number"),
            ("expect row 1", "the row's text in double quotes is missing"),
            ("expect colours row 0 GG", "'GG' is no attribute word (two hexadecimal digits, "
             "background then foreground, such as 1E)"),
            ("expect colours row 0 columns 5 to 3 1E",
             "columns 5 to 3: the last comes before the first"),
            ("expect cursor row 1", "'column' is missing"),
            ("expect exit", "the exit code is missing"),
            ("expect exit 1 2", "more than the step takes: 2"),
            ("end", "'input' is missing"),
            ("set size 0x5", "a screen has 1 to 1000 columns and 1 to 500 rows"),
            ("set size 1001x5", "a screen has 1 to 1000 columns and 1 to 500 rows"),
            ("set size big", "'big' is no size (say 80x25: columns x rows)"),
            ("set colour red", "expected timeout or typing or size or repeat, found 'colour'"),
        ]
        for line, message in cases:
            with self.subTest(line=line):
                self.assertEqual(self.mistakes("start x\n" + line + "\n"),
                                 ["line 2: " + message])

    def test_a_program_is_named_without_its_folder_or_suffix(self):
        for line, bare in [("start ./greet", "greet"), ("start build/x/Greet.EXE", "Greet"),
                           ("start greet.exe", "greet")]:
            with self.subTest(line=line):
                self.assertEqual(self.mistakes(line + "\n"), [
                    "line 1: name the program without its folder or suffix: start " + bare])

    def test_a_script_starts_a_program_before_anything_but_settings_and_pauses(self):
        self.assertEqual(self.mistakes("set timeout 1s\npause 1s\n"),
                         ["line 1: the script starts no program (start NAME)"])
        self.assertEqual(self.mistakes('set timeout 1s\ntype "a"\nstart x\n'),
                         ["line 2: no program has been started yet (start NAME)"])
        self.assertEqual(self.mistakes(""), ["line 1: the script starts no program (start NAME)"])

    def test_every_mistake_of_a_script_is_reported_at_once_in_order(self):
        text = 'start x\nfrobnicate\ntype "a"\nexpect row 1\n|not a row\nwait "x"\n'
        with self.assertRaises(script.ScriptErrors) as raised:
            script.parse(text, "greeting.script")
        self.assertEqual([error.line for error in raised.exception.errors], [2, 4, 5, 6])
        self.assertEqual(str(raised.exception).splitlines()[0],
                         "greeting.script: line 2: unknown step 'frobnicate'; the steps are "
                         "start, type, press, wait for, pause, expect, end input and set")
        self.assertEqual(len(str(raised.exception).splitlines()), 4)


class Encoding(unittest.TestCase):
    def read(self, data):
        with tempfile.NamedTemporaryFile("wb", suffix=".script", delete=False) as file:
            file.write(data)
        self.addCleanup(os.unlink, file.name)
        return file.name

    def test_bytes_that_are_not_utf8_are_refused_with_their_line_and_column(self):
        cases = [
            (b'start x\ntype "caf\xe9"\n', "line 2: byte E9 at column 9"),
            (b'\xff\xfestart x\n', "line 1: byte FF at column 0"),
            (b'start x\n# a comment\nexpect row 0 "\xc3"\n', "line 3: byte C3 at column 14"),
        ]
        for data, message in cases:
            with self.subTest(data=data):
                path = self.read(data)
                with self.assertRaises(script.ScriptErrors) as raised:
                    script.read(path)
                self.assertIn(f"{path}: {message} is not UTF-8 text", str(raised.exception))

    def test_utf8_text_is_read(self):
        path = self.read('start x\ntype "café ─█"\n'.encode())
        self.assertEqual(script.read(path).steps[1].text, "café ─█")


class Within(unittest.TestCase):
    def test_every_waiting_step_takes_its_own_time_out(self):
        cases = [
            ('wait for "x" within 1s', lambda step: step.timeout),
            ('expect row 0 "x" within 250ms', lambda step: step.timeout),
            ("expect colours row 0 1E within 2", lambda step: step.timeout),
            ("expect cursor row 0 column 0 within 0.5s", lambda step: step.timeout),
            ("expect exit 0 within 3s", lambda step: step.timeout),
            ('press a until row 1 "b" within 1s', lambda step: step.until.timeout),
        ]
        expected = [1.0, 0.25, 2.0, 0.5, 3.0, 1.0]
        for (line, timeout), seconds in zip(cases, expected):
            with self.subTest(line=line):
                step = script.parse("start x\n" + line + "\n").steps[1]
                self.assertEqual(timeout(step), seconds)

    def test_a_step_that_does_not_wait_takes_no_within(self):
        with self.assertRaises(script.ScriptErrors) as raised:
            script.parse('start x\ntype "a" within 1s\n')
        self.assertIn("line 2: more than the step takes: within 1s", str(raised.exception))


class Ahead(unittest.TestCase):
    def test_keys_typed_ahead_are_marked_and_others_are_not(self):
        cases = [
            ('type "ab" ahead', True, None),
            ('type line "ab" ahead', True, None),
            ('type "ahead"', False, None),
            ("press a Enter ahead", True, None),
            ('press a ahead until row 1 "b"', True, '"b"'),
            ("press a", False, None),
        ]
        for line, ahead, until in cases:
            with self.subTest(line=line):
                step = script.parse("start x\n" + line + "\n").steps[1]
                self.assertEqual(step.ahead, ahead)
                self.assertNotIn("ahead", [name for name, _ in step.keys or []])
                if until:
                    self.assertEqual(f'"{step.until.text}"', until)

    def test_ahead_stands_after_the_keys_only(self):
        with self.assertRaises(script.ScriptErrors) as raised:
            script.parse("start x\npress ahead\n")
        self.assertIn("line 2: press needs at least one key", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
