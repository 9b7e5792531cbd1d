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


def terminal_settings(console):
    tty = console.tmux("display-message", "-p", "#{pane_tty}").strip()
    with open(tty) as terminal:
        return subprocess.run(["stty", "-a"], stdin=terminal, capture_output=True,
                              text=True).stdout


def wait_for_keys(console, timeout=20):
    """Waits for console-keys' prompt and then until its terminal is raw. The console
    sets the terminal raw a little after the program has started (Wine's console host),
    or at the first key poll (the posix layer); until then the terminal itself echoes
    what is typed, over the program's output."""
    console.wait_for_text("keys?")
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        settings = terminal_settings(console).split()
        if "-icanon" in settings and "-echo" in settings:
            return
        time.sleep(0.02)
    raise TimeoutError("the terminal was never set raw")


# A key's row once the program has written all of it.
KEY_ROW = r"char [0-9A-F]{2} scan [0-9A-F]{2}$"


def key_rows_after(console, typing, shown, timeout=10):
    """The key rows once typing() has made one more come than the shown ones. Each key
    is typed once: a key that does not come is lost, and the rows show it."""
    typing()
    return wait_for_rows(console, KEY_ROW, shown + 1, timeout)


def settled_rows(console, pattern, quiet=0.5, timeout=20):
    """The rows that match pattern once no more have come for quiet seconds."""
    deadline = time.monotonic() + timeout
    rows = rows_matching(console, pattern)
    calm_since = time.monotonic()
    while time.monotonic() - calm_since < quiet and time.monotonic() < deadline:
        time.sleep(0.05)
        now = rows_matching(console, pattern)
        if now != rows:
            rows, calm_since = now, time.monotonic()
    return rows


def send(console, how):
    """Types a key as the tables give it: tmux key names, literal text or bytes."""
    kind, what = how
    if kind == "text":
        console.type_text(what)
    elif kind == "key":
        console.press(what)
    else:
        console.send_bytes(what)


def key_row(character, scan):
    return f"char {character:02X} scan {scan:02X}"


# The letters of a US keyboard and their scan codes.
LETTER_SCANS = dict(zip("abcdefghijklmnopqrstuvwxyz", [
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C]))

# Letters, arrows and function keys as typed at a program that waits, with the rows it
# shows for them after translation. Not b and q, which make console-keys busy or end it.
STREAM_KEYS = (
    [(("text", letter), key_row(ord(letter), scan)) for letter, scan in LETTER_SCANS.items()
     if letter not in "bq"] +
    [(("key", name), key_row(0, scan))
     for name, scan in [("Up", 0x48), ("Down", 0x50), ("Left", 0x4B), ("Right", 0x4D)]] +
    [(("key", f"F{number}"), key_row(0, 0x3A + number)) for number in range(1, 11)] +
    [(("key", "F11"), key_row(0, 0x85)), (("key", "F12"), key_row(0, 0x86))])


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
        # Character 1B, as a Windows console gives it: Wine's console gives 00, which the
        # Windows layer mends.
        ("Escape", ("key", "Escape"), "char 1B scan 01"),
    ]

    def test_each_key_shows_its_character_and_scan_code(self):
        with ConsoleSession(command("CONSOLE_KEYS"), rows=50) as console:
            wait_for_keys(console)
            shown = 0
            for name, how, expected in self.KEYS + [("q", ("text", "q"), "char 71 scan 10")]:
                with self.subTest(key=name):
                    rows = key_rows_after(console, lambda: send(console, how), shown)
                    came = len(rows) - shown
                    shown = len(rows)
                    self.assertEqual(came, 1, "no key came, or more than one")
                    self.assertEqual(rows[-1], expected)
            self.assertEqual(console.wait_for_exit(), 0)

    def test_keys_typed_at_a_steady_pace_all_come_in_order(self):
        keys = [STREAM_KEYS[index % len(STREAM_KEYS)] for index in range(200)]
        with ConsoleSession(command("CONSOLE_KEYS"), columns=40, rows=len(keys) + 5) as console:
            wait_for_keys(console)
            # Wine's console is slow with its first key: one before the pace begins.
            self.assertEqual(key_rows_after(console, lambda: console.type_text("a"), 0),
                             ["char 61 scan 1E"])
            start = time.monotonic()
            for index, (how, _) in enumerate(keys):
                send(console, how)
                time.sleep(max(0.0, start + (index + 1) * 0.1 - time.monotonic()))
            rows = wait_for_rows(console, KEY_ROW, len(keys) + 1, 10)[1:]
            console.type_text("q")
            self.assertEqual(console.wait_for_exit(), 0)
        self.assertEqual(rows, [row for _, row in keys])

    def test_keys_typed_ahead_while_the_program_is_busy_give_one_key(self):
        with ConsoleSession(command("CONSOLE_KEYS")) as console:
            wait_for_keys(console)
            self.assertEqual(key_rows_after(console, lambda: console.type_text("b"), 0),
                             ["char 62 scan 30"])
            console.wait_for_text("busy")
            for how in [("text", "c"), ("key", "Up"), ("text", "d"), ("key", "F1")]:
                send(console, how)
                time.sleep(0.05)
            console.wait_for_text("awake")
            rows = settled_rows(console, KEY_ROW)
            self.assertEqual(rows, ["char 62 scan 30", "char 63 scan 2E"])
            rows = key_rows_after(console, lambda: console.type_text("q"), len(rows))
            self.assertEqual(rows[2:], ["char 71 scan 10"])
            self.assertEqual(console.wait_for_exit(), 0)


class BadInput(unittest.TestCase):
    """Input that nobody types key by key, while the program waits: every row is a key
    that was sent, none made of a part of a sequence, and a key typed afterwards comes.
    On Linux the terminal's settings are those from before when the program ends."""

    @staticmethod
    def resize(console):
        for columns, rows in [(100, 30), (60, 20), (80, 25)]:
            console.tmux("resize-window", "-x", str(columns), "-y", str(rows))
            time.sleep(0.05)

    def inputs(self, console):
        """What is sent, and the rows that it may give."""
        text = "paste of many words " * 25
        burst = b"\x1b[A\x1b[B\x1bOP\x1b[24~" * 25
        return [
            ("pasted text", lambda: console.type_text(text),
             {key_row(ord(letter), LETTER_SCANS[letter]) for letter in text if letter != " "} |
             {key_row(0x20, 0x39)}),
            ("a burst of escape sequences", lambda: console.send_bytes(burst),
             {key_row(0, 0x48), key_row(0, 0x50), key_row(0, 0x3B), key_row(0, 0x86)}),
            ("a key held down", lambda: [console.type_text("h") for _ in range(30)],
             {key_row(ord("h"), 0x23)}),
            ("resizes", lambda: self.resize(console), set()),
        ]

    def test_pastes_bursts_held_keys_and_resizes_during_a_wait(self):
        with tempfile.TemporaryDirectory() as folder, \
                ConsoleSession(recorded(folder, command("CONSOLE_KEYS"))) as console:
            wait_for_keys(console)
            shown = []
            for name, sent, allowed in self.inputs(console):
                with self.subTest(input=name):
                    sent()
                    came = settled_rows(console, KEY_ROW)[len(shown):]
                    self.assertLessEqual(set(came), allowed)
                    rows = key_rows_after(console, lambda: console.type_text("x"),
                                          len(shown) + len(came))
                    self.assertEqual(rows[len(shown) + len(came):], ["char 78 scan 2D"])
                    shown = rows
            key_rows_after(console, lambda: console.type_text("q"), len(shown))
            self.assertEqual(console.wait_for_exit(), 0)
            if not ON_WINDOWS:
                self.assertEqual(read(folder, "after"), read(folder, "before"))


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
            wait_for_keys(console)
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


def recorded(folder, program):
    """The program's command, which on Linux also writes the terminal's settings before
    and after it to the folder, and its exit code."""
    if ON_WINDOWS:
        return program
    quoted = " ".join(shlex.quote(part) for part in program)
    return ["bash", "-c", f"stty -g > {folder}/before; {quoted}; echo $? > {folder}/code; "
                          f"stty -g > {folder}/after"]


def read(folder, name):
    with open(os.path.join(folder, name)) as settings:
        return settings.read().strip()


@unittest.skipIf(ON_WINDOWS, "the terminal settings are the posix layer's")
class TerminalSettings(unittest.TestCase):
    """The terminal's settings after the program are those from before it."""

    def session(self, folder):
        return ConsoleSession(recorded(folder, command("CONSOLE_KEYS")))

    def test_after_a_normal_end(self):
        with tempfile.TemporaryDirectory() as folder, self.session(folder) as console:
            wait_for_keys(console)
            key_rows_after(console, lambda: console.type_text("q"), 0)
            self.assertEqual(console.wait_for_exit(), 0)
            self.assertEqual(read(folder, "code"), "0")
            self.assertEqual(read(folder, "after"), read(folder, "before"))

    def test_after_sigterm_while_polling(self):
        with tempfile.TemporaryDirectory() as folder, self.session(folder) as console:
            wait_for_keys(console)
            program = KeyWait.descendants(console.pane_process())[-1]
            os.kill(program, 15)
            console.wait_for_exit()
            self.assertEqual(read(folder, "code"), "143")
            self.assertEqual(read(folder, "after"), read(folder, "before"))


if __name__ == "__main__":
    unittest.main()
