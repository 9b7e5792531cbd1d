"""The last-error report in a real process: the reason of a failed open, written as
the process's first console output. The words are the system's own (Wine's on
Windows, the posix layer's on Linux), so the frame around them is what is checked."""

import os
import re
import subprocess
import tempfile
import unittest

from scripted_console import PREFIXES, player, wine

PROGRAM = os.environ["REPORT_MISSING_FILE"]
WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None

# "Error <code>: " and the system's text of one line, ended with the text's CR LF.
REPORT = re.compile(rb"Error (\d+): ([^\r\n]+)\r\n")


def command():
    return ([WINE_RUN] if ON_WINDOWS else []) + [PROGRAM]


class RedirectedReport(unittest.TestCase):
    # The console's set-up fails on a pipe and leaves an error code of its own (6):
    # the first report must still give the one that the failed open left.
    def test_gives_the_codes_of_a_missing_file_and_a_missing_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run(command(), cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, timeout=120)
            self.assertEqual(os.listdir(folder), [], "a failed open created something")
        self.assertEqual(result.returncode, 0)
        reports = REPORT.findall(result.stdout)
        self.assertEqual(b"".join(b"Error %s: %s\r\n" % report for report in reports),
                         result.stdout, "nothing besides the two reports")
        self.assertEqual([code for code, _ in reports], [b"2", b"3"])
        self.assertNotEqual(reports[0][1], reports[1][1], "one text for two codes")


class ConsoleReport(unittest.TestCase):
    def test_shows_both_reports_on_the_screen(self):
        prefix = wine.WinePrefix(PREFIXES)
        self.addCleanup(prefix.close)
        with tempfile.TemporaryDirectory() as folder:
            console = player("start report-missing-file\nexpect exit 0\n",
                             os.path.dirname(PROGRAM), prefix, folder)
            run = console.play()
        self.assertTrue(run.passed, [result.details for result in run.failures])
        screen = run.snapshot.text
        self.assertRegex(screen[0], r"^Error 2: \S.*$")
        self.assertRegex(screen[1], r"^Error 3: \S.*$")
        self.assertEqual(screen[2:], [""] * (len(screen) - 2))


if __name__ == "__main__":
    unittest.main()
