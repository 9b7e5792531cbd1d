"""The key table: each name gives the bytes that xterm sends for the key, whatever its
spelling; a key that a Wine console and the Linux layer would read differently, or
that is no key, is refused by name with the reason."""

import unittest

import tool_path  # noqa: F401
from console_script import keys


class Bytes(unittest.TestCase):
    def test_each_key_gives_the_bytes_that_xterm_sends(self):
        cases = [
            # Characters, as themselves, shifted, with Alt and with Ctrl.
            ("a", b"a"),
            ("7", b"7"),
            ("~", b"~"),
            ("+", b"+"),
            ("Shift+a", b"A"),
            ("Alt+x", b"\x1bx"),
            ("Alt++", b"\x1b+"),
            ("Alt+Shift+q", b"\x1bQ"),
            ("Ctrl+a", b"\x01"),
            ("Ctrl+W", b"\x17"),
            # Keys of one byte, and the few that take a modifier alike on both builds.
            ("Enter", b"\r"),
            ("Tab", b"\t"),
            ("Backspace", b"\x7f"),
            ("Escape", b"\x1b"),
            ("Space", b" "),
            ("Shift+Tab", b"\x1b[Z"),
            ("Alt+Enter", b"\x1b\r"),
            ("Alt+Escape", b"\x1b\x1b"),
            # Cursor keys: CSI X alone, CSI 1;m X with modifiers (m = 1 + their sum).
            ("Up", b"\x1b[A"),
            ("Down", b"\x1b[B"),
            ("Right", b"\x1b[C"),
            ("Left", b"\x1b[D"),
            ("Home", b"\x1b[H"),
            ("End", b"\x1b[F"),
            ("Shift+Up", b"\x1b[1;2A"),
            ("Alt+Left", b"\x1b[1;3D"),
            ("Ctrl+Right", b"\x1b[1;5C"),
            ("Ctrl+Shift+End", b"\x1b[1;6F"),
            ("Ctrl+Alt+Shift+Home", b"\x1b[1;8H"),
            # Keys of CSI n ~, and CSI n;m ~ with modifiers.
            ("Insert", b"\x1b[2~"),
            ("Delete", b"\x1b[3~"),
            ("PageUp", b"\x1b[5~"),
            ("PageDown", b"\x1b[6~"),
            ("F5", b"\x1b[15~"),
            ("F6", b"\x1b[17~"),
            ("F10", b"\x1b[21~"),
            ("F11", b"\x1b[23~"),
            ("F12", b"\x1b[24~"),
            ("Ctrl+F5", b"\x1b[15;5~"),
            ("Shift+Delete", b"\x1b[3;2~"),
            # F1 to F4: SS3 P to S alone, CSI 1;m P to S with a modifier.
            ("F1", b"\x1bOP"),
            ("F4", b"\x1bOS"),
            ("Shift+F1", b"\x1b[1;2P"),
            ("Ctrl+F3", b"\x1b[1;5R"),
        ]
        for name, data in cases:
            with self.subTest(name=name):
                self.assertEqual(keys.key_bytes(name), data)

    def test_names_and_modifiers_are_read_in_any_case_and_by_their_other_spellings(self):
        cases = [
            ("up", "Up"),
            ("PAGEDOWN", "PageDown"),
            ("pgdn", "PageDown"),
            ("PgUp", "PageUp"),
            ("esc", "Escape"),
            ("Return", "Enter"),
            ("bs", "Backspace"),
            ("del", "Delete"),
            ("ins", "Insert"),
            ("spacebar", "Space"),
            ("f12", "F12"),
            ("ctrl+up", "Ctrl+Up"),
            ("Control+Up", "Ctrl+Up"),
            ("SHIFT+ALT+down", "Shift+Alt+Down"),
            ("Shift+Ctrl+Left", "Ctrl+Shift+Left"),
            ("ctrl+shift+ctrl+left", "Ctrl+Shift+Left"),
        ]
        for spelling, name in cases:
            with self.subTest(spelling=spelling):
                self.assertEqual(keys.key_bytes(spelling), keys.key_bytes(name))


class Refused(unittest.TestCase):
    def test_keys_that_are_no_key_or_not_alike_on_both_builds_are_refused_with_the_reason(
            self):
        cases = [
            ("Ctrl+c", "Ctrl+c is not typed: under Wine it ends the program"),
            ("Ctrl+Z", "Ctrl+Z is not typed: under Wine it is swallowed"),
            ("Ctrl+h", "Ctrl+h is not typed: the two builds read its byte as different keys"),
            ("Ctrl+i", "Ctrl+i is not typed: it is the byte of Tab"),
            ("Ctrl+j", "Ctrl+j is not typed: the two builds read its byte as different keys"),
            ("Ctrl+m", "Ctrl+m is not typed: it is the byte of Enter"),
            ("Ctrl+1", "Ctrl+1: only Ctrl with a letter can be typed alike"),
            ("Ctrl+Alt+a", "Ctrl+Alt+a: only Ctrl with a letter can be typed alike"),
            ("Ctrl+Shift+a", "Ctrl+Shift+a: only Ctrl with a letter can be typed alike"),
            ("Shift+1", "Shift+1: type the shifted character itself"),
            ("Ctrl+Enter", "Ctrl+Enter: no bytes give this key alike under Wine and on Linux"),
            ("Alt+Tab", "Alt+Tab: no bytes give this key alike under Wine and on Linux"),
            ("Shift+Space", "Shift+Space: no bytes give this key alike"),
            ("F13", "unknown key 'F13'"),
            ("Hyper+a", "'Hyper' is no modifier (Shift, Ctrl, Alt)"),
            ("é", "'é': only printable characters are keys by themselves"),
            ("\x7f", "only printable characters are keys by themselves"),
        ]
        for name, reason in cases:
            with self.subTest(name=name):
                with self.assertRaises(keys.KeyNameError) as raised:
                    keys.key_bytes(name)
                self.assertIn(reason, str(raised.exception))

    def test_no_key_is_typed_as_another_key_or_as_a_signal(self):
        # Every name the table offers, with every set of modifiers: what is not refused
        # never types a byte that a terminal or a Wine console takes for a signal, or
        # Ctrl+H, Ctrl+J, which the builds read as different keys.
        signals = {b"\x03", b"\x1a", b"\x1c", b"\x08", b"\x0a"}
        names = [*keys.CURSOR_KEYS, *keys.TILDE_KEYS, *keys.FUNCTION_KEYS, *keys.PLAIN_KEYS,
                 *map(chr, range(0x21, 0x7F))]
        prefixes = ["", "Shift+", "Alt+", "Ctrl+", "Ctrl+Shift+", "Ctrl+Alt+", "Alt+Shift+"]
        typed = 0
        for name in names:
            for prefix in prefixes:
                try:
                    data = keys.key_bytes(prefix + name)
                except keys.KeyNameError:
                    continue
                typed += 1
                with self.subTest(key=prefix + name):
                    self.assertNotIn(data, signals)
                    self.assertTrue(data)
        self.assertGreater(typed, len(names))


if __name__ == "__main__":
    unittest.main()
