"""The report a person reads of a run: a line per step with its verdict and details,
how the program ended, the screen at the end, a summary table of runs, what differs
between the builds of one script; and the files kept: the screen, its picture, the
transcript with every byte readable, and the raw output."""

import os
import re
import tempfile
import unittest

import tool_path  # noqa: F401
from console_script import play, report, script

TEXT = """start greet
type line "Ada"
expect row 1 "Hello, Ada!"
expect exit 0
"""


def made_run(verdicts, build="linux-x64", status=0, rows=("Name? Ada", "Hello, Ada!"),
             seconds=1.5):
    """A run of the script above with these verdicts, the program ending with status
    (None: the tool ended it), and a screen of 4 rows of 20 columns showing rows."""
    parsed = script.parse(TEXT, "greeting.script")
    run = play.ScriptRun(parsed, build, seconds=seconds)
    for step, (verdict, details) in zip(parsed.steps, verdicts):
        run.results.append(play.StepResult(step, verdict, list(details),
                                           seconds=0.25 if verdict != "not run" else 0))
    run.ends.append(play.ProgramEnd(status))
    text = list(rows) + [""] * (4 - len(rows))
    run.snapshots.append(play.Snapshot([[(c, 7) for c in row.ljust(20)] for row in text],
                                       text, (1, 11), True))
    return run


PASSED = [("passed", [])] * 4
FAILED = [("passed", []), ("passed", []),
          ("failed", ["row 1 differs", 'expected: "Hello, Ada!"', 'shown:    "Hello, Bob!"']),
          ("not run", [])]


class Lines(unittest.TestCase):
    def test_a_run_that_passes_gives_a_line_a_step_and_no_screen(self):
        self.assertEqual(report.script_report(made_run(PASSED)).splitlines(), [
            "greeting.script on linux-x64",
            "     1 passed   start greet                   0.25 s",
            '     2 passed   type line "Ada"               0.25 s',
            '     3 passed   expect row 1 "Hello, Ada!"    0.25 s',
            "     4 passed   expect exit 0                 0.25 s",
            "  passed: all 4 steps"])

    def test_a_run_that_fails_gives_the_details_the_counts_and_the_screen(self):
        run = made_run(FAILED, status=None, rows=("Name? Bob", "Hello, Bob!"))
        run.ends[0].left_behind.append((4321, "helper"))
        self.assertEqual(report.script_report(run, ["greeting.svg"]).splitlines(), [
            "greeting.script on linux-x64",
            "     1 passed   start greet                   0.25 s",
            '     2 passed   type line "Ada"               0.25 s',
            '     3 FAILED   expect row 1 "Hello, Ada!"    0.25 s',
            "                row 1 differs",
            '                expected: "Hello, Ada!"',
            '                shown:    "Hello, Bob!"',
            "     4 not run  expect exit 0",
            "  the program was still running at the end: the tool ended it",
            "  left running after the program ended: helper (4321), ended by the tool",
            "  FAILED: 1 of 4 steps failed, 1 not run",
            "  the screen at the end (20 x 4, cursor at row 1 column 11):",
            "     0 |Name? Bob",
            "     1 |Hello, Bob!",
            "       (rows 2 to 3 blank)",
            "  kept: greeting.svg"])

    def test_the_screen_is_shown_to_its_last_written_row_or_the_cursor(self):
        cases = [
            (("a", "", "b", "", ""), (0, 0), ["     0 |a", "     1 |", "     2 |b",
                                              "       (rows 3 to 4 blank)"]),
            (("", "", "", "", ""), (2, 0), ["     0 |", "     1 |", "     2 |",
                                            "       (rows 3 to 4 blank)"]),
            (("", "", "", "", "z"), (0, 0), ["     0 |", "     1 |", "     2 |", "     3 |",
                                             "     4 |z"]),
        ]
        for rows, cursor, shown in cases:
            with self.subTest(rows=rows, cursor=cursor):
                snapshot = play.Snapshot([[(" ", 7)] * 20] * 5, list(rows), cursor, False)
                lines = report.screen_lines(snapshot)
                self.assertEqual(lines[0], f"  the screen at the end (20 x 5, cursor at row "
                                           f"{cursor[0]} column {cursor[1]}, hidden):")
                self.assertEqual(lines[1:], shown)

    def test_the_summary_has_a_row_a_run_in_columns_that_line_up(self):
        runs = [made_run(PASSED, seconds=1.5),
                made_run(FAILED, build="windows-x86", seconds=12.25)]
        self.assertEqual(report.summary(runs).splitlines(), [
            "script           build        result  passed  failed  not run  seconds",
            "---------------  -----------  ------  ------  ------  -------  -------",
            "greeting.script  linux-x64    passed       4       0        0     1.50",
            "greeting.script  windows-x86  FAILED       2       1        1    12.25"])


class SameResult(unittest.TestCase):
    # What the examples' console tests take for a difference between the builds.
    DIFFERENCE = re.compile(
        "verdicts differ between|ends differently on|final screens of [^ ]+ and [^ ]+ differ")

    def test_builds_differ_by_verdicts_ends_and_final_screens(self):
        cases = [
            ("the same", made_run(PASSED, build="windows-x86"), []),
            ("verdicts", made_run(FAILED, build="windows-x86"),
             ["the steps' verdicts differ between linux-x64 and windows-x86"]),
            ("ends", made_run(PASSED, build="windows-x86", status=1),
             ["the program ends differently on linux-x64 and windows-x86"]),
            ("screens", made_run(PASSED, build="windows-x86", rows=("Name? Ada", "Hello!")),
             ["the final screens of linux-x64 and windows-x86 differ in rows 1"]),
        ]
        for name, other, differences in cases:
            with self.subTest(case=name):
                found = report.same_result([made_run(PASSED), other])
                self.assertEqual(found, differences)
                for difference in found:
                    self.assertRegex(difference, self.DIFFERENCE)


class Files(unittest.TestCase):
    def test_every_byte_is_readable_in_the_transcript(self):
        cases = [
            (b"plain text", "plain text"),
            (b"\x1b[1;1H\r\n", "\\e[1;1H\\r\\n"),
            (b"a\\b", "a\\\\b"),
            (b"\x00\x07\x08\x7f\x80\xff", "\\x00\\x07\\x08\\x7F\\x80\\xFF"),
            ("é".encode(), "\\xC3\\xA9"),
        ]
        for data, text in cases:
            with self.subTest(data=data):
                self.assertEqual(report.escape_bytes(data), text)

    def test_the_transcript_gives_each_line_written_and_typed_with_its_time(self):
        run = made_run(PASSED)
        run.events = [(0.0, "start", b"greet"), (0.125, "out", b"Name? "),
                      (1.5, "in", b"Ada\r"), (1.75, "out", b"\r\nHello, Ada!\r\nbye")]
        run.output, run.output_size = b"kept", 10
        self.assertEqual(report.transcript(run).splitlines()[3:], [
            "# started greet",
            "   0.125 < Name? ",
            "   1.500 > Ada\\r",
            "   1.750 < \\r\\n",
            "         < Hello, Ada!\\r\\n",
            "         < bye",
            "# ... 6 more bytes not kept"])

    def test_the_files_kept_are_named_for_the_script_and_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            run = made_run(PASSED, build="windows x86/wine")
            run.output = b"Name? \x1b[0m"
            files = report.save(run, os.path.join(folder, "results"), several_builds=True)
            stem = os.path.join(folder, "results", "greeting.windows_x86_wine")
            self.assertEqual(files, [stem + ".screen.txt", stem + ".svg",
                                     stem + ".transcript.txt", stem + ".output"])
            with open(stem + ".screen.txt", encoding="utf-8") as screen:
                self.assertEqual(screen.read(), "Name? Ada\nHello, Ada!\n\n\n")
            with open(stem + ".output", "rb") as output:
                self.assertEqual(output.read(), b"Name? \x1b[0m")
            alone = report.save(run, folder, several_builds=False)
            self.assertEqual(alone[0], os.path.join(folder, "greeting.screen.txt"))


if __name__ == "__main__":
    unittest.main()
