"""The script parser: a script that is not UTF-8 is refused with its line, every step
that waits takes its own time-out with `within`, and keys may be typed ahead."""

import os
import tempfile
import unittest

import tool_path  # noqa: F401
from console_script import script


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
