"""A key to go on, then a line typed at once (console/pause-then-line.script), 50 times
with no pause in the script, five runs of the tool at a time: every character of every
line arrives. Under Wine its console host takes the first key a quarter of a second
late; a key typed before the program's poll has looked at the one before is dropped
with it, so the tool waits for each key's effect. A loss of one run in twenty shows here
nearly always (1 - 0.95^50 = 92 %).
"""

import os
import re
import subprocess
import sys
import unittest

from scripted_console import PREFIXES, PROGRAMS, SCRIPTS, TIMEOUT, TOOL, temporary_folder

AT_A_TIME = 5
RUNS_EACH = 10


class TypingAfterAKey(unittest.TestCase):
    def test_no_character_is_lost_in_50_runs(self):
        folder = temporary_folder(self)
        script = os.path.join(SCRIPTS, "pause-then-line.script")
        runs = [subprocess.Popen([sys.executable, TOOL, "--wine-prefixes", PREFIXES,
                                  "--timeout", TIMEOUT, "--programs", PROGRAMS,
                                  "--results", os.path.join(folder, str(number)),
                                  *[script] * RUNS_EACH],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
                for number in range(AT_A_TIME)]
        for run in runs:
            output = run.communicate(timeout=300)[0]
            with self.subTest(run=runs.index(run)):
                passed = re.findall(r"pause-then-line\.script +- +passed +6 +0 +0 ", output,
                                    re.MULTILINE)
                self.assertEqual(len(passed), RUNS_EACH, output)
                self.assertEqual(run.returncode, 0)


if __name__ == "__main__":
    unittest.main()
