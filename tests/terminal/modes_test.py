"""Line mode and raw mode on a pseudo-terminal: typed lines as the terminal edits and
echoes them, bytes one by one without echo or signals, and a mode kept as set."""

import termios
import time
import unittest

from pseudo_terminal import eventually, Probe, is_raw, line_report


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


if __name__ == "__main__":
    unittest.main()
