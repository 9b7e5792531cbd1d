"""The checks of a script against a screen drawn here: each holds on what the program
drew and only on that, says what differs and where, and fails at once, with no wait,
where no output could mend it; the exit code that ExitProgram's code gives."""

import unittest

import tool_path  # noqa: F401
from console_script import checks, script, terminal

# 6 rows of 20 columns: a prompt that ends in a blank, a row in yellow on blue then
# white on black, a row in reverse video, and the cursor after "ok" on row 3.
DRAWN = (b"Name: \r\n"
         b"\x1b[93;44mhello\x1b[0m world\r\n"
         b"\x1b[7mrev\x1b[0m\r\n"
         b"ok")


def check(line):
    return script.parse("start x\n" + line + "\n").steps[1]


def screen_rows(*rows):
    return check("expect screen\n" + "".join(f"|{row}\n" for row in rows))


class Screen(unittest.TestCase):
    def setUp(self):
        self.screen = terminal.Screen(6, 20)
        self.addCleanup(self.screen.close)
        self.screen.feed(DRAWN)

    def compare(self, step):
        return checks.COMPARISONS[step.action](step, self.screen)

    def test_each_check_holds_on_what_was_drawn(self):
        cases = [
            'wait for "hello wo"',
            'wait for "Name: "',  # the blank at the end of a row is on the screen
            'expect "rev"',
            'expect row 0 "Name:"',
            'expect row 0 "Name:   "',  # blanks at the end of the expected row don't count
            'expect row 5 ""',
            "expect colours row 1 columns 0 to 4 1E",
            "expect colours row 1 columns 5-19 07",
            "expect colours row 2 column 1 70",
            "expect colours row 4 07",
            "expect cursor row 3 column 2",
        ]
        for line in cases:
            with self.subTest(line=line):
                self.assertIsNone(self.compare(check(line)))
        self.assertIsNone(self.compare(screen_rows("Name:", "hello world", "rev", "ok")))
        self.assertIsNone(self.compare(screen_rows("Name:", "hello world", "rev", "ok", "",
                                                   "")))

    def test_a_check_that_fails_says_what_it_expected_and_what_was_shown(self):
        cases = [
            ('wait for "goodbye"', ['"goodbye" did not appear on the screen']),
            ('expect row 1 "hellO world"',
             ["row 1 differs", 'expected: "hellO world"', 'shown:    "hello world"',
              " " * 15 + "^ column 4"]),
            ('expect row 1 "hello"',
             ["row 1 differs", 'expected: "hello"', 'shown:    "hello world"',
              " " * 16 + "^ column 5"]),
            ('expect row 4 "x"', ["row 4 differs", 'expected: "x"', 'shown:    ""']),
            ("expect colours row 1 columns 0 to 7 1E",
             ["colours of row 1 differ", "expected: 1E in columns 0 to 7",
              "shown:    1E in columns 0 to 4, 07 in columns 5 to 7"]),
            ("expect colours row 2 columns 2 to 3 70",
             ["colours of row 2 differ", "expected: 70 in columns 2 to 3",
              "shown:    70 in column 2, 07 in column 3"]),
            ("expect cursor row 3 column 0",
             ["the cursor is elsewhere", "expected: row 3 column 0", "shown:    row 3 column 2"]),
        ]
        for line, details in cases:
            with self.subTest(line=line):
                difference = self.compare(check(line))
                self.assertEqual(difference.details, details)
                self.assertFalse(difference.at_once)

    def test_a_screen_that_differs_lists_each_row_that_differs(self):
        difference = self.compare(screen_rows("Name:", "hello world!", "rev", "", "x"))
        self.assertEqual(difference.details, [
            "the screen differs in 3 rows",
            'row  1 expected: "hello world!"', '       shown:    "hello world"',
            " " * 29 + "^ column 11",
            'row  3 expected: ""', '       shown:    "ok"',
            'row  4 expected: "x"', '       shown:    ""'])
        self.assertFalse(difference.at_once)

    def test_what_lies_outside_the_screen_fails_at_once(self):
        cases = [
            ('expect row 6 "x"', "row 6 is outside the screen's 6 rows (0 to 5)"),
            ('expect row -1 "x"', "row -1 is outside the screen's 6 rows (0 to 5)"),
            ("expect colours row 9 07", "row 9 is outside the screen's 6 rows (0 to 5)"),
            ("expect colours row 0 columns 15 to 20 07",
             "columns 15 to 20 are outside the screen's 20 columns"),
        ]
        for line, detail in cases:
            with self.subTest(line=line):
                self.assertEqual(self.compare(check(line)), checks.Difference([detail], True))
        self.assertEqual(self.compare(screen_rows(*"abcdefg")),
                         checks.Difference(["7 rows expected, the screen has 6"], True))

    def test_a_check_holds_once_the_program_draws_what_it_expects(self):
        step = check('expect row 4 "done"')
        self.assertIsNotNone(self.compare(step))
        self.screen.feed(b"\r\n\x1b[1mdone")
        self.assertIsNone(self.compare(step))


class Exit(unittest.TestCase):
    def test_the_code_given_to_exit_program_is_the_status_a_parent_sees(self):
        cases = [(0, 0), (1, 1), (255, 255), (256, 255), (-1, 255), (2**31 - 1, 255)]
        for code, status in cases:
            with self.subTest(code=code):
                self.assertEqual(checks.exit_status_of(code), status)
                self.assertIsNone(checks.compare_exit(check(f"expect exit {code}"), status,
                                                      f"ended with exit code {status}"))

    def test_another_status_or_a_signal_fails_with_how_the_program_ended(self):
        cases = [("expect exit 0", 1, "ended with exit code 1"),
                 ("expect exit 1", 0, "ended with exit code 0"),
                 ("expect exit 300", 44, "ended with exit code 44"),
                 ("expect exit -11", -11, "was ended by SIGSEGV (Segmentation fault)")]
        for line, status, ended in cases:
            with self.subTest(line=line):
                code = check(line).code
                self.assertEqual(checks.compare_exit(check(line), status, ended).details,
                                 [f"expected exit code {code}; the program {ended}"])


if __name__ == "__main__":
    unittest.main()
