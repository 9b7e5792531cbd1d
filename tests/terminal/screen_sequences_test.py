"""The screen on a pseudo-terminal: its size, and the sequences that draw the cursor,
colours, cells and clears."""

import os
import tempfile
import unittest

from pseudo_terminal import Probe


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


if __name__ == "__main__":
    unittest.main()
