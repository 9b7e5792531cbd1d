"""Keys on a pseudo-terminal: typed keys as key events, Escape alone and in sequences,
waits, flushes and counts, keys typed before the first key read, and any bytes at all
while keys are polled."""

import os
import signal
import termios
import time
import unittest

from pseudo_terminal import eventually, Probe, is_raw, line_report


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


if __name__ == "__main__":
    unittest.main()
