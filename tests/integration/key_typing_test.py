"""Keys typed at a program that waits in GetKeyChar, on a real console through the
scripted console: at a steady pace none is lost, keys to be typed while the program is
busy wait until it polls again and then all come, and input that nobody types key by
key gives only keys that were sent.
"""

import fcntl
import re
import struct
import termios
import time
import unittest

from scripted_console import (ON_WINDOWS, PREFIXES, player, run_tool, script, script_file,
                              temporary_folder, wine)


def key_row(character, scan):
    return f"char {character:02X} scan {scan:02X}"


KEY_ROW = re.compile(r"char [0-9A-F]{2} scan [0-9A-F]{2}$")

# The letters of a US keyboard and their scan codes.
LETTER_SCANS = dict(zip("abcdefghijklmnopqrstuvwxyz", [
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C]))

# Letters, arrows and function keys by the tool's names, with the rows that console-keys
# shows for them. Not b and q, which make it busy or end it.
STEADY_KEYS = (
    [(letter, key_row(ord(letter), scan)) for letter, scan in LETTER_SCANS.items()
     if letter not in "bq"] +
    [(name, key_row(0, scan)) for name, scan in [("Up", 0x48), ("Down", 0x50), ("Left", 0x4B),
                                                 ("Right", 0x4D)]] +
    [(f"F{number}", key_row(0, 0x3A + number)) for number in range(1, 11)] +
    [("F11", key_row(0, 0x85)), ("F12", key_row(0, 0x86))])


def steady_script(count):
    """count keys typed 100 ms apart, and the screen of the rows that they must give, in
    order. Wine's console is slow with its first key, so one goes first, on its own."""
    keys = [STEADY_KEYS[index % len(STEADY_KEYS)] for index in range(count)]
    return "\n".join([
        f"set size 40x{count + 5}",
        "start console-keys",
        'wait for "keys?"',
        "press a",
        'expect row 1 "char 61 scan 1E"',
        "set typing delay 100ms",
        "press " + " ".join(name for name, _ in keys),
        "expect screen",
        "|keys?",
        "|char 61 scan 1E",
        *("|" + shown for _, shown in keys),
        "press q",
        f'expect row {count + 2} "char 71 scan 10"',
        "expect exit 0", ""])


# b makes console-keys busy for 1.5 s: the tool types the next keys only once it
# polls again (typed at once, all but the first would be dropped with it), and each
# only once the key before has been taken.
TYPED_AHEAD_SCRIPT = """\
start console-keys
wait for "keys?"
press b
wait for "busy"
press c Up d F1 q
expect screen
|keys?
|char 62 scan 30
|busy
|awake
|char 63 scan 2E
|char 00 scan 48
|char 64 scan 20
|char 00 scan 3B
|char 71 scan 10
|done
expect exit 0
"""

WAITING_SCRIPT = """\
set size 80x150
start console-keys
wait for "keys?"
"""


class SteadyTyping(unittest.TestCase):
    def test_200_keys_typed_100_ms_apart_all_come_in_order(self):
        folder = temporary_folder(self)
        result = run_tool(script_file(folder, "steady.script", steady_script(200)),
                          "--results", folder)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_keys_for_a_busy_program_wait_for_it_and_all_come(self):
        folder = temporary_folder(self)
        result = run_tool(script_file(folder, "typed-ahead.script", TYPED_AHEAD_SCRIPT),
                          "--results", folder)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class BadInput(unittest.TestCase):
    """Input that nobody types key by key, while the program waits: every row is a key
    that was sent, none made of part of a sequence, and a key typed afterwards comes. On
    Linux the terminal's settings are those from before when the program has ended."""

    PASTE = b"paste of many words " * 25
    BURST = b"\x1b[A\x1b[B\x1bOP\x1b[24~" * 25

    @staticmethod
    def resize(run):
        for columns, rows in [(100, 40), (60, 20), (80, 150)]:
            fcntl.ioctl(run.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            run.pause(0.05)

    @staticmethod
    def hold(run, key, repeats):
        for _ in range(repeats):
            run.write(key)
            run.pause(0.003)

    def inputs(self, run):
        """What is sent, and the rows that it may give."""
        return [
            ("pasted text", lambda: run.write(self.PASTE),
             {key_row(ord(letter), LETTER_SCANS[letter]) for letter in "pasteofmnywrd"} |
             {key_row(0x20, 0x39)}),
            ("a burst of escape sequences", lambda: run.write(self.BURST),
             {key_row(0, 0x48), key_row(0, 0x50), key_row(0, 0x3B), key_row(0, 0x86)}),
            ("a key held down", lambda: self.hold(run, b"h", 30), {key_row(ord("h"), 0x23)}),
            ("resizes", lambda: self.resize(run), set()),
        ]

    @staticmethod
    def key_rows(run):
        return [row for row in run.screen.text() if KEY_ROW.match(row)]

    def play(self, console, text):
        """Plays steps on the program that runs: a script's parser takes steps only after
        a start, which is left out."""
        for step in script.parse("start console-keys\n" + text).steps[1:]:
            result = console.play_step(step)
            self.assertEqual(result.verdict, "passed", f"{step.source}: {result.details}")

    def test_pastes_bursts_held_keys_and_resizes_during_a_wait(self):
        prefix = wine.WinePrefix(PREFIXES)
        self.addCleanup(prefix.close)
        console = player(WAITING_SCRIPT, prefix=prefix)
        self.addCleanup(console.finish_program)
        for step in console.script.steps:
            self.assertEqual(console.play_step(step).verdict, "passed", step.source)
        run = console.run
        for name, sent, allowed in self.inputs(run):
            with self.subTest(input=name):
                shown = len(self.key_rows(run))
                console.wait_for_reader()  # before that the terminal echoes
                sent()
                run.pause(1.0)
                came = self.key_rows(run)[shown:]
                self.assertLessEqual(set(came), allowed)
                self.play(console, f'press x\nexpect row {shown + len(came) + 1} '
                                   f'"{key_row(ord("x"), 0x2D)}"')
        self.play(console, "press q\nexpect exit 0")
        if not ON_WINDOWS:
            self.assertEqual(run.settings(), run.settings_before)


if __name__ == "__main__":
    unittest.main()
