"""A key to go on, then a line typed at once (console/pause-then-line.script), 20 times
in a row with no pause in the script: every character of every line arrives. Under Wine
its console host takes the first key late; a key typed before the program's poll has
looked at the one before is dropped with it, so the tool waits for each key's effect.
"""

import os
import re
import unittest

from scripted_console import SCRIPTS, run_tool, temporary_folder

RUNS = 20


class TypingAfterAKey(unittest.TestCase):
    def test_no_character_is_lost_in_20_runs(self):
        folder = temporary_folder(self)
        script = os.path.join(SCRIPTS, "pause-then-line.script")
        result = run_tool(*[script] * RUNS, "--results", folder)
        passed = re.findall(r"pause-then-line\.script +- +passed +6 +0 +0 ", result.stdout,
                            re.MULTILINE)
        self.assertEqual(len(passed), RUNS, result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
