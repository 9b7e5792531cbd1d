"""The library on a real console: typed lines, keys, and the screen.

The same test for every build: under Wine the pane of a private tmux server is a real
Wine console; on Linux it is a terminal, which the posix layer makes behave as one.
What the programs write is read from the screen, byte for byte where the console
allows, and must be the same on both.
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

from console_session import ConsoleSession

WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None


def command(variable):
    return ([WINE_RUN] if ON_WINDOWS else []) + [os.environ[variable]]


def rows_matching(console, pattern):
    return [row for row in console.screen() if re.match(pattern, row)]


def wait_for_rows(console, pattern, count, timeout):
    """The rows that match pattern, once there are count of them or the time is up."""
    deadline = time.monotonic() + timeout
    rows = rows_matching(console, pattern)
    while len(rows) < count and time.monotonic() < deadline:
        time.sleep(0.02)
        rows = rows_matching(console, pattern)
    return rows


# A key's row once the program has written all of it.
KEY_ROW = r"char [0-9A-F]{2} scan [0-9A-F]{2}$"


def key_rows_after(console, send, shown):
    """The key rows once send() has made one more come than the shown ones.

    Every poll drops what it did not take, so a key that comes between a poll's look
    and its end is lost: such a key is sent again, up to five times in all."""
    rows = []
    for _ in range(5):
        send()
        rows = wait_for_rows(console, KEY_ROW, shown + 1, 1.5)
        if len(rows) > shown:
            break
    return rows


class TypedLines(unittest.TestCase):
    # What is typed at each prompt, and what the program then shows.
    SESSION = [
        ("line? ", "hello", "got 5 [hello]"),
        ("line? ", "abcdefghijklmnop", "got 9 [abcdefghi]"),  # the rest is dropped
        ("line? ", "", "got 0 []"),
        ("line? ", "next", "got 4 [next]"),
        ("signed? ", " -17", "signed -17 ok"),
        ("hex? ", "ff", "hex 000000FF ok"),
    ]

    def test_lines_and_numbers_typed_at_the_console(self):
        with ConsoleSession(command("CONSOLE_LINES")) as console:
            expected = []
            for prompt, typed, shown in self.SESSION:
                expected_prompts = sum(1 for row in expected if row.startswith(prompt)) + 1
                wait_for_rows(console, re.escape(prompt.strip()), expected_prompts, 20)
                if typed:
                    console.type_text(typed)
                console.press("Enter")
                expected += [(prompt + typed).rstrip(), shown]
                self.assertEqual(wait_for_rows(console, re.escape(shown) + "$", 1, 20)[-1:],
                                 [shown])
            self.assertEqual(console.wait_for_exit(), 0)
            screen = console.screen()
        self.assertEqual(screen[:len(expected) + 1], expected + ["done"])
        self.assertEqual(set(screen[len(expected) + 1:]), {""})


class Keys(unittest.TestCase):
    # How each key is typed into the pane (tmux key names, literal text or bytes), and
    # the character and scan code that the program shows for it after translation.
    # Home and End go as bytes: Wine leaves them unmapped as tmux names them.
    KEYS = [
        ("a", ("text", "a"), "char 61 scan 1E"),
        ("Shift+a", ("text", "A"), "char 41 scan 1E"),
        ("1", ("text", "1"), "char 31 scan 02"),
        ("Up", ("key", "Up"), "char 00 scan 48"),
        ("Down", ("key", "Down"), "char 00 scan 50"),
        ("Left", ("key", "Left"), "char 00 scan 4B"),
        ("Right", ("key", "Right"), "char 00 scan 4D"),
        ("Page Up", ("key", "PPage"), "char 00 scan 49"),
        ("Page Down", ("key", "NPage"), "char 00 scan 51"),
        ("Insert", ("key", "IC"), "char 00 scan 52"),
        ("Delete", ("key", "DC"), "char 00 scan 53"),
        ("Home", ("bytes", b"\x1b[H"), "char 00 scan 47"),
        ("End", ("bytes", b"\x1b[F"), "char 00 scan 4F"),
        ("F1", ("key", "F1"), "char 00 scan 3B"),
        ("F2", ("key", "F2"), "char 00 scan 3C"),
        ("F5", ("key", "F5"), "char 00 scan 3F"),
        ("F10", ("key", "F10"), "char 00 scan 44"),
        ("F11", ("key", "F11"), "char 00 scan 85"),
        ("F12", ("key", "F12"), "char 00 scan 86"),
        ("Shift+F1", ("key", "S-F1"), "char 00 scan 54"),
        ("Ctrl+F1", ("key", "C-F1"), "char 00 scan 5E"),
        ("Shift+Tab", ("key", "BTab"), "char 00 scan 0F"),
        ("Ctrl+Left", ("key", "C-Left"), "char 00 scan 73"),
        ("Ctrl+Home", ("key", "C-Home"), "char 00 scan 77"),
        ("Shift+Up", ("key", "S-Up"), "char 00 scan 48"),
        ("Alt+Up", ("key", "M-Up"), "char 00 scan 48"),
        ("Alt+1", ("key", "M-1"), "char 00 scan 78"),
        ("Ctrl+A", ("key", "C-a"), "char 01 scan 1E"),
        ("Tab", ("key", "Tab"), "char 09 scan 0F"),
        ("Enter", ("key", "Enter"), "char 0D scan 1C"),
        ("Backspace", ("key", "BSpace"), "char 08 scan 0E"),
        ("Space", ("key", "Space"), "char 20 scan 39"),
        # Windows gives an Escape its character 1B, as the posix layer does; Wine gives 00.
        ("Escape", ("key", "Escape"), "char 00 scan 01" if ON_WINDOWS else "char 1B scan 01"),
    ]

    @staticmethod
    def send(console, how):
        kind, what = how
        if kind == "text":
            console.type_text(what)
        elif kind == "key":
            console.press(what)
        else:
            console.send_bytes(what)

    def test_each_key_shows_its_character_and_scan_code(self):
        with ConsoleSession(command("CONSOLE_KEYS"), rows=50) as console:
            console.wait_for_text("keys?")
            shown = 0
            for name, how, expected in self.KEYS + [("q", ("text", "q"), "char 71 scan 10")]:
                with self.subTest(key=name):
                    rows = key_rows_after(console, lambda: self.send(console, how), shown)
                    came = len(rows) - shown
                    shown = len(rows)
                    self.assertEqual(came, 1, "no key came, or more than one")
                    self.assertEqual(rows[-1], expected)
            self.assertEqual(console.wait_for_exit(), 0)


class Screen(unittest.TestCase):
    def test_cleared_screen_cursor_and_colours(self):
        with ConsoleSession(command("CONSOLE_SCREEN")) as console:
            self.assertEqual(console.wait_for_exit(), 0)
            text = console.screen()
            coloured = console.tmux("capture-pane", "-p", "-e").split("\n")
        self.assertEqual(text[:8], ["", "", "", " " * 10 + "warning", "",
                                    "size 80 x 25", "colours 001F", "done"])
        self.assertEqual(set(text[8:]), {""})
        # Blue everywhere (the clear), yellow on red where the warning is: tmux shows
        # the colours of the cells as SGR sequences of its own.
        self.assertEqual(coloured[0], "\x1b[97m\x1b[44m")
        self.assertEqual(coloured[3], " " * 10 + "\x1b[93m\x1b[41mwarning\x1b[97m\x1b[44m")


class KeyWait(unittest.TestCase):
    """What waiting in GetKeyChar costs: the processor time of the program, and under
    Wine also of its console host and of the Wine server, over a few seconds of waiting.
    The figure is reported, not checked: a test must not depend on timing."""

    WAIT = 3.0

    @staticmethod
    def processor_seconds(pid):
        total = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        return total / 1e9

    def processes(self, console):
        """The processes that work while the program waits, by name."""
        pane = console.pane_process()
        program = self.descendants(pane)[-1]
        found = {"program": program}
        if ON_WINDOWS:
            tty = console.tmux("display-message", "-p", "#{pane_tty}").strip()
            prefix = os.path.join(os.path.dirname(WINE_RUN), "wine-prefix")
            status = os.stat(prefix)
            server = f"server-{status.st_dev:x}-{status.st_ino:x}"
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open(f"/proc/{entry}/comm") as comm:
                        name = comm.read().strip()
                    if name == "conhost.exe" and os.readlink(f"/proc/{entry}/fd/0") == tty:
                        found["console host"] = int(entry)
                    if name.startswith("wineserver") and os.readlink(
                            f"/proc/{entry}/cwd").endswith(server):
                        found["wine server"] = int(entry)
                except OSError:
                    continue
        return found

    @staticmethod
    def descendants(pid):
        found = [pid]
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            for child in children.read().split():
                found += KeyWait.descendants(int(child))
        return found

    def test_waiting_for_a_key_costs_little(self):
        with ConsoleSession(command("CONSOLE_KEYS")) as console:
            console.wait_for_text("keys?")
            time.sleep(0.5)
            processes = self.processes(console)
            before = {name: self.processor_seconds(pid) for name, pid in processes.items()}
            start = time.monotonic()
            time.sleep(self.WAIT)
            after = {name: self.processor_seconds(pid) for name, pid in processes.items()}
            elapsed = time.monotonic() - start
            shares = {name: 100 * (after[name] - before[name]) / elapsed for name in processes}
            print("\nGetKeyChar waiting, share of one core: " +
                  ", ".join(f"{name} {share:.2f}%" for name, share in shares.items()) +
                  f", together {sum(shares.values()):.2f}%", file=sys.stderr)
            rows = key_rows_after(console, lambda: console.type_text("q"), 0)
            self.assertEqual(rows, ["char 71 scan 10"])
            self.assertEqual(console.wait_for_exit(), 0)


@unittest.skipIf(ON_WINDOWS, "the terminal settings are the posix layer's")
class TerminalSettings(unittest.TestCase):
    """The terminal's settings after the program are those from before it."""

    def session(self, folder):
        program = shlex.quote(os.environ["CONSOLE_KEYS"])
        script = (f"stty -g > {folder}/before; {program}; echo $? > {folder}/code; "
                  f"stty -g > {folder}/after")
        return ConsoleSession(["bash", "-c", script])

    @staticmethod
    def read(folder, name):
        with open(os.path.join(folder, name)) as settings:
            return settings.read().strip()

    def test_after_a_normal_end(self):
        with tempfile.TemporaryDirectory() as folder, self.session(folder) as console:
            console.wait_for_text("keys?")
            key_rows_after(console, lambda: console.type_text("q"), 0)
            self.assertEqual(console.wait_for_exit(), 0)
            self.assertEqual(self.read(folder, "code"), "0")
            self.assertEqual(self.read(folder, "after"), self.read(folder, "before"))

    def test_after_sigterm_while_polling(self):
        with tempfile.TemporaryDirectory() as folder, self.session(folder) as console:
            console.wait_for_text("keys?")
            program = KeyWait.descendants(console.pane_process())[-1]
            tty = console.tmux("display-message", "-p", "#{pane_tty}").strip()
            deadline = time.monotonic() + 10
            while "-icanon" not in self.settings_of(tty) and time.monotonic() < deadline:
                time.sleep(0.02)
            self.assertIn("-icanon", self.settings_of(tty), "the program never polled")
            os.kill(program, 15)
            console.wait_for_exit()
            self.assertEqual(self.read(folder, "code"), "143")
            self.assertEqual(self.read(folder, "after"), self.read(folder, "before"))

    @staticmethod
    def settings_of(tty):
        with open(tty) as terminal:
            return subprocess.run(["stty", "-a"], stdin=terminal, capture_output=True,
                                  text=True).stdout


if __name__ == "__main__":
    unittest.main()
