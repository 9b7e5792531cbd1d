"""The posix layer's console on a real pseudo-terminal.

The probe program makes the console calls that its arguments name and reports what
each gave on descriptor 3. It runs as the foreground job of a session of its own on
the terminal, as a shell with job control starts a program, so that the terminal's
signals and stops reach it as they would at a desk.
"""

import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

PROBE = os.environ["TERMINAL_PROBE"]

# The session leader on the terminal: starts the probe as a job in a process group of
# its own in the foreground, waits for it and ends with its status (128 + the signal
# when a signal ended it).
JOB_CONTROL = r"""
import fcntl, os, resource, signal, sys, termios, time
resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
fcntl.ioctl(0, termios.TIOCSCTTY, 0)
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
report = int(sys.argv[1])
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    while os.tcgetpgrp(0) != os.getpgrp():
        time.sleep(0.001)
    # As a shell starts a program: Python's ignored signals back to their defaults.
    for default in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(default, signal.SIG_DFL)
    os.dup2(report, 3)
    os.execv(sys.argv[2], sys.argv[2:])
try:
    os.setpgid(pid, pid)
except OSError:
    pass
os.tcsetpgrp(0, pid)
status = os.waitpid(pid, 0)[1]
code = os.waitstatus_to_exitcode(status)
sys.exit(128 - code if code < 0 else code)
"""

TYPED_LINE_MODE = 0x7


def eventually(condition, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return condition()


# Under the sanitizers the fatal signals stay the layer's, whose handling is under test.
PROBE_ENVIRONMENT = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [
    os.environ.get("ASAN_OPTIONS", ""),
    "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0"])))
# LeakSanitizer stops a program that is traced, at its exit: a traced probe goes without it.
TRACED_PROBE_ENVIRONMENT = dict(PROBE_ENVIRONMENT, ASAN_OPTIONS=PROBE_ENVIRONMENT["ASAN_OPTIONS"]
                                + ":detect_leaks=0")


class Probe:
    """The probe on a terminal of its own; with a tracer, the probe runs under it (the
    tracer's arguments, then the probe's); input_flags are set on the terminal's own
    input settings before it starts."""

    def __init__(self, *steps, columns=80, rows=24, non_blocking=False, tracer=(),
                 input_flags=0):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if input_flags:
            settings = termios.tcgetattr(self.slave)
            settings[0] |= input_flags
            termios.tcsetattr(self.slave, termios.TCSANOW, settings)
        # The flag belongs to the open terminal, which the probe shares.
        os.set_blocking(self.slave, not non_blocking)
        self.before = termios.tcgetattr(self.slave)
        report_read, report_write = os.pipe()
        self.reports = os.fdopen(report_read, "rb", buffering=0)
        self.pending = b""
        program = [shutil.which(tracer[0]), *tracer[1:], PROBE] if tracer else [PROBE]
        self.process = subprocess.Popen(
            [sys.executable, "-c", JOB_CONTROL, str(report_write), *program, *steps],
            stdin=self.slave, stdout=self.slave, stderr=self.slave,
            pass_fds=(report_write,), start_new_session=True,
            env=TRACED_PROBE_ENVIRONMENT if tracer else PROBE_ENVIRONMENT)
        os.close(report_write)
        self.received = bytearray()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.received += chunk

    def report(self, timeout=10):
        """The probe's next report line."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            ready = select.select([self.reports], [], [], max(left, 0))[0]
            if not ready:
                raise TimeoutError(f"no report; the terminal shows {self.output()!r}")
            chunk = self.reports.read(4096)
            if not chunk:
                raise EOFError(f"the probe ended; the terminal shows {self.output()!r}")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def type(self, data):
        os.write(self.master, data)

    def settings(self):
        return termios.tcgetattr(self.slave)

    def output(self):
        with self.lock:
            return bytes(self.received)

    def wait(self, timeout=20):
        code = self.process.wait(timeout=timeout)
        # What the probe wrote last may still be on its way through the terminal.
        time.sleep(0.05)
        return code

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        # The reader ends once nothing holds the terminal open; until then its descriptor
        # must stay the terminal's, not a number that the next probe's terminal takes.
        os.close(self.slave)
        self.reader.join(timeout=10)
        os.close(self.master)
        self.reports.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def is_raw(settings):
    """No line editing and no echo: set up for keys (signals follow the mode)."""
    return not settings[3] & (termios.ICANON | termios.ECHO)


def type_until_reported(probe, data):
    """Types data once, and gives what the poll that takes it reports: a key that no poll
    takes times the report out."""
    probe.type(data)
    return probe.report(timeout=5)


def line_report(data):
    return f"read 1 {len(data)} {data.hex().upper()}"


class LineMode(unittest.TestCase):
    def test_a_typed_line_arrives_with_cr_lf_and_is_echoed(self):
        with Probe("ready", "read", "80", "read", "80") as probe:
            self.assertEqual(probe.report(), "ready")
            probe.type(b"hello\r")
            self.assertEqual(probe.report(), line_report(b"hello\r\n"))
            probe.type(b"\r")
            self.assertEqual(probe.report(), line_report(b"\r\n"))
            self.assertEqual(probe.wait(), 0)
            self.assertIn(b"hello\r\n", probe.output())
            self.assertEqual(probe.settings(), probe.before)

    def test_the_rest_of_an_overlong_line_waits_for_the_next_reads(self):
        with Probe("ready", "read", "10", "read", "10", "read", "10", "read", "10") as probe:
            probe.report()
            probe.type(b"abcdefghijklmnopqrst\rnext\r")
            self.assertEqual(probe.report(), line_report(b"abcdefghij"))
            self.assertEqual(probe.report(), line_report(b"klmnopqrst"))
            self.assertEqual(probe.report(), line_report(b"\r\n"))
            self.assertEqual(probe.report(), line_report(b"next\r\n"))
            self.assertEqual(probe.wait(), 0)

    def test_the_terminal_edits_the_line(self):
        with Probe("ready", "read", "80") as probe:
            probe.report()
            probe.type(b"helx\x7flo\r")
            self.assertEqual(probe.report(), line_report(b"hello\r\n"))

    def test_end_of_input_at_the_start_of_a_line_reads_nothing(self):
        with Probe("ready", "read", "80") as probe:
            probe.report()
            probe.type(b"\x04")
            self.assertEqual(probe.report(), "read 1 0 ")

    def test_a_line_ended_by_end_of_input_in_its_middle_goes_on(self):
        with Probe("ready", "read", "80", "read", "80") as probe:
            probe.report()
            probe.type(b"abc\x04")
            time.sleep(0.1)
            probe.type(b"def\r")
            self.assertEqual(probe.report(), line_report(b"abcdef\r\n"))

    def test_keys_typed_while_raw_make_a_line_that_ends_at_their_enter(self):
        steps = ["mode", "0", "peek", "ready", "sleep", "200", "mode", "7", "read", "80",
                 "read", "80"]
        with Probe(*steps) as probe:
            probe.report()
            probe.report()
            probe.type(b"ab\r")
            self.assertEqual(probe.report(), line_report(b"ab\r\n"))
            probe.type(b"cd\r")
            self.assertEqual(probe.report(), line_report(b"cd\r\n"))

    def test_a_line_of_any_length_is_one_line(self):
        # The terminal keeps 4095 characters of a line; an end-of-input key in the middle
        # of a line hands over what came so far, and the line goes on.
        for typed in (b"a" * 4094, b"a" * 4095, b"a" * 3000 + b"\x04" + b"b" * 3000):
            with self.subTest(length=len(typed)), Probe("ready", *["read", "8000"] * 3) as probe:
                probe.report()
                probe.type(typed + b"\r")
                line = b""
                while not line.endswith(b"\r\n"):
                    line += bytes.fromhex(probe.report().split()[3])
                self.assertEqual(line, typed.replace(b"\x04", b"") + b"\r\n")
                probe.type(b"next\r")
                self.assertEqual(probe.report(), line_report(b"next\r\n"))

    def test_a_non_blocking_terminal_is_waited_for(self):
        with Probe("ready", "read", "80", "mode", "0", "read", "1", non_blocking=True) as probe:
            probe.report()
            time.sleep(0.3)
            probe.type(b"hello\r")
            self.assertEqual(probe.report(), line_report(b"hello\r\n"))
            time.sleep(0.3)
            probe.type(b"k")
            self.assertEqual(probe.report(), line_report(b"k"))

    def test_a_line_far_longer_than_the_read_is_delivered_whole_in_pieces(self):
        line = bytes(ord("a") + index % 26 for index in range(3000))
        steps = ["ready"] + ["read", "1000"] * 4
        with Probe(*steps) as probe:
            probe.report()
            probe.type(line + b"\r")
            pieces = b"".join(bytes.fromhex(probe.report().split()[3]) for _ in range(4))
            self.assertEqual(pieces, line + b"\r\n")


class RawMode(unittest.TestCase):
    def test_mode_zero_gives_bytes_one_by_one_without_echo_or_signals(self):
        steps = ["mode", "0", "peek", "ready"] + ["read", "1"] * 6
        with Probe(*steps) as probe:
            probe.report()
            probe.report()
            settings = probe.settings()
            self.assertTrue(is_raw(settings))
            self.assertFalse(settings[3] & termios.ISIG)
            self.assertEqual(settings[1], probe.before[1], "output flags changed")
            probe.type(b"ab\r\x03\x1a\x1c")
            for byte in b"ab\r\x03\x1a\x1c":
                self.assertEqual(probe.report(), line_report(bytes([byte])))
            self.assertEqual(probe.wait(), 0)
            self.assertNotIn(b"a", probe.output())
            self.assertNotIn(b"b", probe.output())
            self.assertEqual(probe.settings(), probe.before)

    def test_line_mode_set_again_edits_and_echoes_again(self):
        steps = ["mode", "0", "peek", "ready", "read", "1", "mode", "7", "ready", "read", "80"]
        with Probe(*steps) as probe:
            probe.report()
            probe.report()
            probe.type(b"x")
            self.assertEqual(probe.report(), line_report(b"x"))
            probe.report()
            self.assertTrue(eventually(lambda: probe.settings()[3] & termios.ICANON))
            probe.type(b"ab\x7fc\r")
            self.assertEqual(probe.report(), line_report(b"ac\r\n"))
            self.assertEqual(probe.wait(), 0)
            self.assertIn(b"a", probe.output())

    def test_a_mode_is_kept_as_set(self):
        with Probe("getmode", "mode", "1F7", "getmode", "mode", "0", "getmode") as probe:
            self.assertEqual(probe.report(), "mode 7")
            self.assertEqual(probe.report(), "mode 1F7")
            self.assertEqual(probe.report(), "mode 0")


class KeyEvents(unittest.TestCase):
    def test_typed_keys_become_key_events(self):
        typed = [
            (b"a", "key 41 1E 61 0"),
            (b"Q", "key 51 10 51 10"),
            (b"\x1b[A", "key 26 48 0 0"),
            (b"\x1bOP", "key 70 3B 0 0"),
            (b"\x1b[Z", "key 9 F 9 10"),
            (b"\x1b[1;5D", "key 25 4B 0 8"),
            (b"\x1b[24~", "key 7B 58 0 0"),
            (b"\x1b1", "key 31 2 31 2"),
            (b"\r", "key D 1C D 0"),
            (b"\x03", "key 43 2E 3 8"),
            (b"\x1a", "key 5A 2C 1A 8"),
        ]
        steps = ["mode", "0", "peek", "ready"] + ["key"] * len(typed)
        with Probe(*steps) as probe:
            self.assertEqual(probe.report(), "peek 0")
            probe.report()
            probe.type(b"".join(data for data, _ in typed))
            for data, expected in typed:
                self.assertEqual(probe.report(), expected, data)
            self.assertEqual(probe.wait(), 0)
            self.assertEqual(probe.output(), b"")

    def test_an_escape_alone_is_the_escape_key_and_a_split_sequence_one_key(self):
        with Probe("mode", "0", "peek", "ready", "key", "ready", "key") as probe:
            probe.report()
            probe.report()
            probe.type(b"\x1b")
            self.assertEqual(probe.report(), "key 1B 1 1B 0")
            probe.report()
            probe.type(b"\x1b")
            time.sleep(0.005)
            probe.type(b"[B")
            self.assertEqual(probe.report(), "key 28 50 0 0")

    def test_reading_an_event_waits_for_a_key(self):
        with Probe("mode", "0", "peek", "ready", "wait") as probe:
            probe.report()
            probe.report()
            probe.type(b"q")
            self.assertEqual(probe.report(), "key 51 10 71 0")

    def test_a_flush_drops_what_was_typed_and_keys_come_again_after_it(self):
        with Probe("mode", "0", "ready", "sleep", "300", "flush", "peek", "ready", "key") as probe:
            probe.report()
            probe.type(b"abc\x1b[A")
            self.assertEqual(probe.report(), "flush 1")
            self.assertEqual(probe.report(), "peek 0")
            probe.report()
            probe.type(b"x")
            self.assertEqual(probe.report(), "key 58 2D 78 0")

    def test_a_count_takes_in_all_that_the_terminal_holds_without_waiting(self):
        pasted = b"abc" * 1000
        with Probe("mode", "0", "peek", "ready", "sleep", "200", "count", "take", "4000") as probe:
            probe.report()
            probe.report()
            probe.type(pasted)
            self.assertEqual(probe.report(), "count 1 3000")
            self.assertEqual(probe.report(), "took 3000")
            self.assertEqual(probe.report(), "key 41 1E 61 0")

    def test_a_wait_shows_keys_and_bytes(self):
        steps = ["mode", "0", "peek", "signalled", "ready", "sleep", "50", "signalled", "count",
                 "signalled", "take", "1", "signalled"]
        with Probe(*steps) as probe:
            probe.report()
            self.assertEqual(probe.report(), "signalled no")
            probe.report()
            probe.type(b"\x1b")
            self.assertEqual([probe.report() for _ in range(6)], [
                "signalled yes",  # a byte is there
                "count 1 1",  # the Escape, once its wait is over
                "signalled yes",  # a key is there
                "took 1",
                "key 1B 1 1B 0",
                "signalled no"])

    # The count looks as soon as the Escape has come, well within its wait: the Escape is
    # a key of that count, not of the next, which would take it with the key typed after
    # it and drop that one.
    def test_an_escape_is_a_key_of_the_count_that_finds_it(self):
        steps = ["mode", "0", "peek", "ready", "await", "count", "take", "1", "ready", "sleep",
                 "300", "count", "take", "1"]
        with Probe(*steps) as probe:
            self.assertEqual(probe.report(), "peek 0")
            probe.report()
            probe.type(b"\x1b")
            self.assertEqual([probe.report() for _ in range(4)],
                             ["awaited yes", "count 1 1", "took 1", "key 1B 1 1B 0"])
            probe.report()
            probe.type(b"b")
            self.assertEqual([probe.report() for _ in range(3)],
                             ["count 1 1", "took 1", "key 42 30 62 0"])

    # Each Down comes in two writes a few milliseconds apart, so that polls look between
    # the two: the key comes whole from the next poll, never as the keys of its parts.
    def test_a_sequence_split_by_a_poll_comes_whole_from_the_next(self):
        with Probe("mode", "0", "peek", "ready", "polls") as probe:
            probe.report()
            probe.report()
            for gap in range(20):
                probe.type(b"\x1b[")
                time.sleep(gap % 10 / 1000)
                probe.type(b"B")
                self.assertEqual(probe.report(), "key 28 50 0 0", gap)
                time.sleep(0.05)

    def test_garbage_gives_no_stray_key(self):
        with Probe("mode", "0", "peek", "ready", "key") as probe:
            probe.report()
            probe.report()
            probe.type(b"\x1b[99~\x1b[?1;2c\x1b[<0;1;2M\x1b[1;5" + b"\x1b[" + b"7" * 3000 + b"~z")
            self.assertEqual(probe.report(), "key 5A 2C 7A 0")


# Keys typed while the terminal is not raw, as the layer found it or as a line read set
# it, reach the terminal's input under settings that change line ends; a key read that
# then sets it raw takes them as they were typed.
class TypedBeforeKeys(unittest.TestCase):
    ENTER = "key D 1C D 0"
    CTRL_J = "key 4A 24 A 8"

    # The terminal as found makes Enter's CR an LF, as it leaves a Ctrl+J: both read as
    # Enter, which is what people type.
    def test_an_enter_typed_before_the_first_key_read_is_enter(self):
        with Probe("ready", "sleep", "300", "mode", "0", "key", "key", "key") as probe:
            probe.report()
            probe.type(b"a\r\n")
            self.assertEqual([probe.report() for _ in range(3)],
                             ["key 41 1E 61 0", self.ENTER, self.ENTER])

    def test_an_enter_typed_after_a_line_read_is_enter_to_the_next_key_read(self):
        with Probe("ready", "read", "80", "ready", "sleep", "300", "mode", "0", "key",
                   "key") as probe:
            probe.report()
            probe.type(b"x\r")
            self.assertEqual(probe.report(), line_report(b"x\r\n"))
            probe.report()
            probe.type(b"b\r")
            self.assertEqual([probe.report() for _ in range(2)], ["key 42 30 62 0", self.ENTER])

    # A terminal found set to make a typed LF a CR and to drop a typed CR: what it took
    # in comes back as typed, and once raw it changes and drops nothing.
    def test_line_ends_are_as_typed_whatever_the_settings_found(self):
        with Probe("ready", "sleep", "300", "mode", "0", "key", "key", "ready", "key",
                   input_flags=termios.INLCR | termios.IGNCR) as probe:
            probe.report()
            probe.type(b"a\n\r")
            self.assertEqual([probe.report() for _ in range(2)], ["key 41 1E 61 0", self.CTRL_J])
            probe.report()
            probe.type(b"\r")
            self.assertEqual(probe.report(), self.ENTER)


class AnyInput(unittest.TestCase):
    def test_random_bytes_while_keys_are_polled_break_nothing(self):
        # Any bytes but those that raise signals when the poll has set line mode again.
        seed = 2024
        garbage = bytearray()
        while len(garbage) < 20000:
            seed = (seed * 1103515245 + 12345) % 2**31
            byte = seed >> 16 & 0xFF
            if byte not in (0x03, 0x1A, 0x1C):
                garbage.append(byte)
        with Probe("pid", "polls") as probe:
            pid = int(probe.report().split()[1])
            self.assertTrue(eventually(lambda: is_raw(probe.settings())))
            for start in range(0, len(garbage), 1000):
                probe.type(bytes(garbage[start:start + 1000]))
                time.sleep(0.01)
            # The garbage gives keys of its own; an Up typed after it must come as Up.
            for _ in range(100):
                probe.type(b"\x1b[A")
                try:
                    if probe.report(timeout=0.5) == "key 26 48 0 0":
                        break
                except TimeoutError:
                    pass
            else:
                self.fail("an Up typed after the garbage never came")
            self.assertIsNone(probe.process.poll())
            os.kill(pid, signal.SIGTERM)
            self.assertEqual(probe.wait(), 128 + signal.SIGTERM)
            self.assertEqual(probe.settings(), probe.before)


class Screen(unittest.TestCase):
    def test_the_size_of_the_terminal_is_the_size_of_the_buffer(self):
        with Probe("info", columns=100, rows=30) as probe:
            self.assertEqual(probe.report(), "info 100 30 0 0 7")

    def test_cursor_colours_and_cells_are_drawn_with_these_sequences(self):
        steps = ["colour", "1E", "cursor", "5", "10", "paint", "0", "0", "4F", "3",
                 "chars", "0", "1", "hi", "info"]
        with Probe(*steps, columns=100, rows=30) as probe:
            self.assertEqual(probe.report(), "cursor 1 0")
            self.assertEqual(probe.report(), "paint 1 3")
            self.assertEqual(probe.report(), "chars 1 2")
            self.assertEqual(probe.report(), "info 100 30 10 5 1E")
            self.assertEqual(probe.wait(), 0)
            self.assertEqual(
                probe.output(),
                b"\x1b[0;93;44m"  # the colour
                b"\x1b[6;11H"  # the cursor to row 5, column 10
                # three painted blanks, two of them with characters, drawn at the query
                b"\x1b7\x1b[H\x1b[0;97;41m hi\x1b8\x1b[0;93;44m"
                b"\x1b[0m")  # the terminal's own colours back at the end

    def test_positions_outside_the_buffer_are_refused_and_runs_clipped(self):
        steps = ["cursor", "30", "0", "cursor", "0", "100", "cursor", "29", "99",
                 "chars", "30", "0", "x", "chars", "29", "98", "abcd", "paint", "29", "0", "1E", "500"]
        with Probe(*steps, columns=100, rows=30) as probe:
            self.assertEqual(probe.report(), "cursor 0 87")
            self.assertEqual(probe.report(), "cursor 0 87")
            self.assertEqual(probe.report(), "cursor 1 0")
            self.assertEqual(probe.report(), "chars 0 0")
            self.assertEqual(probe.report(), "chars 1 2")
            self.assertEqual(probe.report(), "paint 1 100")

    def test_written_text_moves_the_cursor_of_the_model(self):
        steps = ["text", "abc", "info", "text", "\r\n\tx", "info", "text", "y" * 85, "info",
                 "cursor", "29", "0", "text", "last\nline", "info"]
        with Probe(*steps, columns=80, rows=30) as probe:
            self.assertEqual(probe.report(), "info 80 30 3 0 7")
            self.assertEqual(probe.report(), "info 80 30 9 1 7")
            self.assertEqual(probe.report(), "info 80 30 14 2 7")
            self.assertEqual(probe.report(), "cursor 1 0")
            self.assertEqual(probe.report(), "info 80 30 4 29 7")

    def test_cells_redrawn_after_scrolling_keep_what_the_screen_shows(self):
        steps = ["chars", "1", "0", "kept", "cursor", "29", "0", "text", "\n", "paint", "0", "0",
                 "1E", "4"]
        with Probe(*steps, columns=80, rows=30) as probe:
            self.assertEqual(probe.report(), "chars 1 4")
            self.assertEqual(probe.report(), "cursor 1 0")
            self.assertEqual(probe.report(), "paint 1 4")
            self.assertEqual(probe.wait(), 0)
            self.assertTrue(probe.output().endswith(b"\x1b7\x1b[H\x1b[0;93;44mkept\x1b8\x1b[0m"),
                            probe.output())

    def test_a_clear_is_the_terminals_erase_in_one_write(self):
        """From the last cell up, not the display as a whole, which some terminals put
        into their scroll-back first; the cursor home after it."""
        for columns, rows, colour, sequence in [
                (80, 25, "07", b"\x1b[0m"), (80, 25, "1E", b"\x1b[0;93;44m"),
                (240, 80, "F0", b"\x1b[0;30;107m"), (240, 80, "4F", b"\x1b[0;97;41m")]:
            with self.subTest(columns=columns, rows=rows, colour=colour), \
                    tempfile.TemporaryDirectory() as folder:
                trace = os.path.join(folder, "trace")
                steps = ["colour", colour, "text", "some text", "clear", "info"]
                tracer = ("strace", "-qq", "-o", trace, "-e", "trace=write", "-e",
                          "signal=none", "-s", "64")
                with Probe(*steps, columns=columns, rows=rows, tracer=tracer) as probe:
                    self.assertEqual(probe.report(),
                                     f"info {columns} {rows} 0 0 {int(colour, 16):X}")
                    self.assertEqual(probe.wait(), 0)
                    erase = sequence + f"\x1b[{rows};{columns}H\x1b[1J\x1b[H".encode()
                    # The terminal's own colours are put back at the end, if they changed.
                    end = b"" if colour == "07" else b"\x1b[0m"
                    self.assertEqual(probe.output(), sequence + b"some text" + erase + end)
                    self.assertLessEqual(len(erase), 4 * len(b"\x1b[2J\x1b[H"))
                with open(trace) as lines:
                    writes = [line for line in lines if line.startswith("write(1,")]
                # the colour, the text, the clear and the end
                self.assertEqual(len(writes), 3 + len(end and [end]), writes)

    def test_a_clear_draws_the_cells_where_the_erase_would_not_give_the_screen(self):
        """A terminal larger than the buffer keeps its cells beyond it; a blank screen with
        one character on it is no erase."""
        with Probe("clear", "info", columns=1030, rows=3) as probe:
            self.assertEqual(probe.report(), "info 1024 3 0 0 7")
            self.assertEqual(probe.wait(), 0)
            self.assertNotIn(b"\x1b[1J", probe.output())
            self.assertEqual(probe.output().count(b" " * 1024), 3)
        steps = ["paint", "0", "0", "1E", "2000", "chars", "3", "3", "x", "cursor", "0", "0"]
        with Probe(*steps, columns=80, rows=25) as probe:
            self.assertEqual(probe.report(), "paint 1 2000")
            self.assertEqual(probe.report(), "chars 1 1")
            self.assertEqual(probe.report(), "cursor 1 0")
            self.assertEqual(probe.wait(), 0)
            output = probe.output()
            self.assertNotIn(b"\x1b[1J", output)
            self.assertIn(b"\x1b[0;93;44m" + b" " * 80, output)
            self.assertIn(b"\x1b[4;1H   x" + b" " * 76, output)

    def test_cells_held_are_drawn_before_what_comes_after_them(self):
        steps = ["paint", "0", "0", "1E", "2", "text", "hi", "chars", "0", "0", "ab", "signalled",
                 "paint", "0", "0", "4F", "1"]
        with Probe(*steps, columns=80, rows=25) as probe:
            for _ in range(4):
                probe.report()
            self.assertEqual(probe.wait(), 0)
            self.assertEqual(
                probe.output(),
                b"\x1b7\x1b[H\x1b[0;93;44m  \x1b8\x1b[0m" b"hi"  # before the text
                b"\x1b7\x1b[H\x1b[0mab\x1b8\x1b[0m"  # before the wait, in the text's colours
                b"\x1b7\x1b[H\x1b[0;97;41ma\x1b8\x1b[0m")  # before the end


class StandardInputPipe(unittest.TestCase):
    """PeekNamedPipe on standard input: what a pipe holds, without taking it."""

    def peek(self, stdin, *steps):
        report_read, report_write = os.pipe()
        with os.fdopen(report_read, "rb") as reports:
            process = subprocess.Popen(
                ["sh", "-c", f'exec "$0" "$@" 3>&{report_write}', PROBE, *steps], stdin=stdin,
                stdout=subprocess.DEVNULL, pass_fds=(report_write,))
            os.close(report_write)
            lines = reports.read().decode().split("\n")[:-1]
        self.assertEqual(process.wait(timeout=20), 0)
        return lines

    def test_a_pipe_gives_its_count_and_fails_once_empty_and_ended(self):
        reader, writer = os.pipe()
        os.write(writer, b"hello")
        self.assertEqual(self.peek(reader, "pipe"), ["pipe 1 5 0"])
        os.read(reader, 5)
        self.assertEqual(self.peek(reader, "pipe"), ["pipe 1 0 0"])
        os.close(writer)
        self.assertEqual(self.peek(reader, "pipe"), ["pipe 0 0 109"])
        os.close(reader)

    def test_the_bytes_themselves_a_file_and_a_terminal_are_refused(self):
        reader, writer = os.pipe()
        os.write(writer, b"hello")
        self.assertEqual(self.peek(reader, "pipebytes"), ["pipe 0 0 50"])
        os.close(writer)
        os.close(reader)
        with open(PROBE, "rb") as file:
            self.assertEqual(self.peek(file, "pipe"), ["pipe 0 0 50"])
        master, slave = os.openpty()
        self.assertEqual(self.peek(slave, "pipe"), ["pipe 0 0 50"])
        os.close(master)
        os.close(slave)


class HungUpTerminal(unittest.TestCase):
    """A terminal whose other end has closed. The probe is in no session of the terminal's,
    so no SIGHUP reaches it, as for a program that ignores the signal."""

    def test_fails_the_console_input_operations_as_the_end_of_input(self):
        master, slave = os.openpty()
        report_read, report_write = os.pipe()
        steps = ["mode", "0", "peek", "ready", "sleep", "300", "key", "mode", "7", "read", "80"]
        with os.fdopen(report_read, "rb") as reports:
            process = subprocess.Popen(
                ["sh", "-c", f'exec "$0" "$@" 3>&{report_write}', PROBE, *steps], stdin=slave,
                stdout=slave, stderr=subprocess.DEVNULL, pass_fds=(report_write,),
                start_new_session=True)
            os.close(report_write)
            self.assertEqual(reports.readline(), b"peek 0\n")
            self.assertEqual(reports.readline(), b"ready\n")
            os.close(master)
            os.close(slave)
            # 38: the end of the input has been reached.
            self.assertEqual(reports.read(), b"failed 38\nread 0 0 error 38\n")
        self.assertEqual(process.wait(timeout=20), 0)


class Restoration(unittest.TestCase):
    def assert_put_back(self, probe):
        self.assertEqual(probe.settings(), probe.before)

    def test_settings_are_put_back_however_the_process_ends(self):
        endings = [([], 0), (["return"], 0), (["fault"], (128 + signal.SIGSEGV, 128 + signal.SIGILL)),
                   (["abort"], 128 + signal.SIGABRT)]
        for ending, code in endings:
            with self.subTest(ending=ending), Probe("mode", "0", "peek", "ready", *ending) as probe:
                probe.report()
                probe.report()
                if isinstance(code, tuple):
                    self.assertIn(probe.wait(), code)
                else:
                    self.assertEqual(probe.wait(), code)
                self.assert_put_back(probe)

    def test_settings_are_put_back_on_a_signal_while_keys_are_polled(self):
        # Every signal that ends the process or dumps its core by default and that a
        # handler may take.
        ending = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                  signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
                  signal.SIGSYS, signal.SIGTRAP, signal.SIGIO, signal.SIGSTKFLT, signal.SIGPWR,
                  signal.SIGRTMIN, signal.SIGRTMIN + 7, signal.SIGRTMAX,
                  # Not held off yet: the probe has made no write that could raise them.
                  signal.SIGPIPE, signal.SIGXFSZ]
        for sent in ending:
            with self.subTest(signal=signal.strsignal(sent)), \
                    Probe("colour", "1E", "pid", "polls") as probe:
                pid = int(probe.report().split()[1])
                self.assertTrue(eventually(lambda: is_raw(probe.settings())))
                os.kill(pid, sent)
                self.assertEqual(probe.wait(), 128 + sent)
                self.assert_put_back(probe)
                self.assertTrue(probe.output().endswith(b"\x1b[0m"), probe.output())

    @unittest.skipIf(shutil.which("strace") is None, "no strace to time the signal")
    def test_a_continue_during_or_after_the_restore_at_exit_sets_nothing_again(self):
        """strace times it: a first run finds the last call that sets the terminal and the
        last change of the signal mask, both made by the restore at exit; a second run
        sends SIGCONT as one of them returns."""
        steps = ("colour", "1E", "mode", "0", "peek", "ready")
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "trace")
            with Probe(*steps, tracer=("strace", "-qq", "-o", trace,
                                       "-e", "trace=ioctl,rt_sigprocmask")) as probe:
                probe.report()
                self.assertEqual(probe.wait(), 0)
            with open(trace) as calls:
                calls = [line.split("(")[0] + (" set" if re.match(r"ioctl\(.*TCSETS", line) else "")
                         for line in calls if line.startswith(("ioctl(", "rt_sigprocmask("))]
        ioctls = [call for call in calls if call.startswith("ioctl")]
        masks = calls.count("rt_sigprocmask")
        for call, number in (("ioctl", len(ioctls) - ioctls[::-1].index("ioctl set")),
                             ("rt_sigprocmask", masks)):
            with self.subTest(call=call), Probe(*steps, tracer=(
                    "strace", "-qq", "-o", "/dev/null",
                    "-e", f"inject={call}:signal=SIGCONT:when={number}")) as probe:
                probe.report()
                self.assertEqual(probe.wait(), 0)
                self.assert_put_back(probe)
                self.assertTrue(probe.output().endswith(b"\x1b[0m"), probe.output())

    def test_keys_typed_between_polls_are_keys_not_echo(self):
        with Probe("mode", "0", "peek", "pid", "polls") as probe:
            probe.report()
            pid = int(probe.report().split()[1])
            self.assertEqual(type_until_reported(probe, b"k"), "key 4B 25 6B 0")
            os.kill(pid, signal.SIGTERM)
            probe.wait()
            self.assertNotIn(b"k", probe.output())

    def test_a_stopped_process_gives_the_terminal_back_and_takes_it_again(self):
        with Probe("pid", "polls") as probe:
            pid = int(probe.report().split()[1])
            self.assertTrue(eventually(lambda: is_raw(probe.settings())))
            os.kill(pid, signal.SIGTSTP)
            self.assertTrue(eventually(lambda: probe.settings() == probe.before),
                            "not put back while stopped")
            with open(f"/proc/{pid}/stat") as status:
                self.assertEqual(status.read().split()[2], "T")
            os.kill(pid, signal.SIGCONT)
            self.assertTrue(eventually(lambda: is_raw(probe.settings())), "not taken again")
            self.assertEqual(type_until_reported(probe, b"k"), "key 4B 25 6B 0")
            os.kill(pid, signal.SIGTERM)
            self.assertEqual(probe.wait(), 128 + signal.SIGTERM)
            self.assert_put_back(probe)


if __name__ == "__main__":
    unittest.main()
