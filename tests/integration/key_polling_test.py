"""Keys typed at a program that polls for them in a loop, a sleep and then PollKey, as
a game does, on a real console through the scripted console: every key arrives once,
in order, with the character and scan code that GetKeyChar gives, whether the loop
polls without a pause or with one, or each key comes while the program sleeps between
two polls. A Wine console takes the terminal's keys only once its program has asked
for input in a way that waits or peeks, which a poll that counts the queue never did.

The four runs go at once, each in its terminal: 100 keys 30 ms apart at a loop that
does not sleep (3 s, in which it keeps a processor busy on Linux, a quarter of one under
Wine), 100 keys 100 ms apart at one that sleeps 50 ms (10 s), a key at each of 100
sleeps of 200 ms (22 s), and 10 letters each with an Escape after it, 250 ms apart, at
sleeps of 200 ms (5 s).
"""

import subprocess
import sys
import unittest

from scripted_console import (PREFIXES, PROGRAMS, TIMEOUT, TOOL, script_file,
                              temporary_folder)


def key_row(character, scan):
    return f"char {character:02X} scan {scan:02X}"


# The letters of a US keyboard and their scan codes.
LETTER_SCANS = dict(zip("abcdefghijklmnopqrstuvwxyz", [
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C]))

# Letters, digits, arrows, function keys, Enter and Escape by the tool's names, with the
# rows that console-polls shows for them: the codes that GetKeyChar gives. Not q, which
# ends the program.
KEYS = (
    [(letter, key_row(ord(letter), scan)) for letter, scan in LETTER_SCANS.items()
     if letter != "q"] +
    [(str(digit), key_row(ord(str(digit)), 0x0B if digit == 0 else digit + 1))
     for digit in range(10)] +
    [(name, key_row(0, scan)) for name, scan in [("Up", 0x48), ("Down", 0x50), ("Left", 0x4B),
                                                 ("Right", 0x4D)]] +
    [(f"F{number}", key_row(0, 0x3A + number)) for number in range(1, 11)] +
    [("F11", key_row(0, 0x85)), ("F12", key_row(0, 0x86)), ("Enter", key_row(0x0D, 0x1C)),
     ("Escape", key_row(0x1B, 0x01))])

KEY_COUNT = 100


def typed_keys():
    """KEY_COUNT keys, every kind of KEYS in turn."""
    return [KEYS[index % len(KEYS)] for index in range(KEY_COUNT)]


def start(sleep):
    """The program polling with the sleep, and its first key on its own: a Wine console
    is slow with its first key, which keys typed right after would join."""
    return [f"set size 40x{KEY_COUNT + 6}", f"start console-polls {sleep}",
            'wait for "polls?"', "press a", 'expect row 1 "char 61 scan 1E"']


def end(keys):
    return (["expect screen", "|polls?", "|char 61 scan 1E"] +
            ["|" + shown for _, shown in keys] +
            ["press q", f'expect row {len(keys) + 2} "char 71 scan 10"', "expect exit 0", ""])


def steady_script(sleep, apart):
    """The keys typed apart by the delay, whatever the program does meanwhile: typed
    ahead, not when the tool sees the program wait."""
    keys = typed_keys()
    return "\n".join(start(sleep) + [f"set typing delay {apart}",
                                     "press " + " ".join(name for name, _ in keys) + " ahead"]
                   + end(keys))


def between_polls_script(sleep):
    """Each key typed once the program has shown the one before, while it sleeps (typed
    ahead of its next poll)."""
    keys = typed_keys()
    steps = start(sleep) + ["set typing delay 0s"]
    for row, (name, shown) in enumerate(keys, start=2):
        steps += [f"press {name} ahead", f'expect row {row} "{shown}"']
    return "\n".join(steps + end(keys))


def escapes_script(sleep, apart):
    """Letters and Escapes in turn, typed apart by the delay at polls further apart than
    the Escape wait of a Linux terminal: each Escape is a key of the poll that sees it,
    not of the next, which would drop the letter typed after it."""
    keys = [key for letter in "bcdefghijk"
            for key in [(letter, key_row(ord(letter), LETTER_SCANS[letter])),
                        ("Escape", key_row(0x1B, 0x01))]]
    return "\n".join(start(sleep) + [f"set typing delay {apart}",
                                     "press " + " ".join(name for name, _ in keys) + " ahead"]
                   + end(keys))


SCRIPTS = {
    "steady-without-sleep": steady_script(0, "30ms"),
    "steady-sleep-50ms": steady_script(50, "100ms"),
    "between-polls-of-200ms": between_polls_script(200),
    "escapes-at-polls-of-200ms": escapes_script(200, "250ms"),
}


class PollingLoop(unittest.TestCase):
    def test_every_key_arrives_once_in_order(self):
        folder = temporary_folder(self)
        runs = {}
        for name, text in SCRIPTS.items():
            command = [sys.executable, TOOL, "--wine-prefixes", PREFIXES, "--timeout", TIMEOUT,
                       "--programs", PROGRAMS, "--results", folder,
                       script_file(folder, name + ".script", text)]
            runs[name] = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                          text=True)
        for name, run in runs.items():
            output, _ = run.communicate(timeout=300)
            with self.subTest(script=name):
                self.assertEqual(run.returncode, 0, output)


if __name__ == "__main__":
    unittest.main()
