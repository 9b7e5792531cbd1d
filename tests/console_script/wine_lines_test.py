"""Wine's own lines taken out of what a Windows program's terminal got, read by read:
a line that begins with "wine: " is Wine's wherever the reads cut it, and nothing
else is taken or lost."""

import unittest

import tool_path  # noqa: F401
from console_script import runner

FAULT = b"wine: Unhandled page fault on write access to 00000000 at address 0040100A\r\n"
LINE = "wine: Unhandled page fault on write access to 00000000 at address 0040100A"


def taken(pieces):
    """What the screen gets and Wine's lines, the output read in the given pieces."""
    shown, lines, held, at_line_start = b"", [], b"", True
    for piece in pieces:
        rest, found, held = runner.wine_lines_out(held + piece, at_line_start or bool(held))
        shown += rest
        lines += found
        if rest:
            at_line_start = rest[-1:] in (b"\r", b"\n")
    return shown + held, lines


class WineLines(unittest.TestCase):
    def test_a_fault_report_cut_anywhere_is_taken_out_whole(self):
        # As Wine's console shows it: the console host shows the cursor again at the
        # line's start before Wine writes.
        for before in (b"held\r\n", b"\x1b[?25lready\r\r\n\x1b[?25h"):
            output = before + FAULT + b"after\r\n"
            for cut in range(1, len(output)):
                with self.subTest(before=before, cut=cut):
                    self.assertEqual(taken([output[:cut], output[cut:]]),
                                     (before + b"after\r\n", [LINE]))

    def test_the_program_s_own_text_is_kept(self):
        cases = [  # the output, in pieces
            [b"the wine: is not Wine's inside a line\r\n"],
            [b"w", b"hat now?"],
            [b"win", b"dow\r\n"],
            [b"\x1b[2Jwine: after an escape, not at a line's start"],
        ]
        for pieces in cases:
            with self.subTest(pieces=pieces):
                self.assertEqual(taken(pieces), (b"".join(pieces), []))

    def test_an_unended_line_that_may_be_wine_s_is_held_back(self):
        rest, lines, held = runner.wine_lines_out(b"prompt\r\nwin", True)
        self.assertEqual((rest, lines, held), (b"prompt\r\n", [], b"win"))
        rest, lines, held = runner.wine_lines_out(b"wine: Unhandled", False)
        self.assertEqual((rest, lines, held), (b"wine: Unhandled", [], b""))


if __name__ == "__main__":
    unittest.main()
