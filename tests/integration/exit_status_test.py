"""ExitProgram's exit status in a real process: the same for every code on every build
(each build holds it to the same table), the code itself from 0 to 255 and 255 for any
other, so that no code but 0 becomes success."""

import os
import subprocess
import unittest

PROGRAM = os.environ["EXIT_WITH_CODE"]
WINE_RUN = os.environ.get("WINE_RUN")

# The code given to ExitProgram, and the status that a parent sees.
STATUSES = [
    (0, 0),
    (1, 1),
    (255, 255),
    (256, 255),  # Linux would keep the low byte, 0; Wine gave 1
    (259, 255),  # Windows' "still active"
    (0xFFFFFFFF, 255),  # -1
    (0x80000000, 255),  # Linux would give 0, Wine 1
]


def status_of(code):
    command = ([WINE_RUN] if WINE_RUN else []) + [PROGRAM, str(code)]
    return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=120).returncode


class ExitStatus(unittest.TestCase):
    def test_each_code_gives_its_status(self):
        for code, status in STATUSES:
            with self.subTest(code=hex(code)):
                self.assertEqual(status_of(code), status)


if __name__ == "__main__":
    unittest.main()
