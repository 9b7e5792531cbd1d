"""An example of examples/ run as a grader runs it: with each case of its expected/
folder, the case's arguments on the command line and its input file on standard input
(none: an empty one), on the build's real platform (Wine for the Windows build). Its
output must be the case's output file byte for byte, and its exit code the case's.

expected/cases.txt names the cases, one a line: the name, the exit code, then the
arguments; <name>.input and <name>.output beside it hold the bytes."""

import os
import shlex
import subprocess
import unittest

PROGRAM = os.environ["EXAMPLE_PROGRAM"]
CASES = os.environ["EXAMPLE_CASES"]
WINE_RUN = os.environ.get("WINE_RUN")


def read_cases():
    with open(os.path.join(CASES, "cases.txt")) as table:
        for line in table:
            words = shlex.split(line, comments=True)
            if words:
                yield words[0], int(words[1]), words[2:]


def run(arguments, input_path):
    command = ([WINE_RUN] if WINE_RUN else []) + [PROGRAM, *arguments]
    with open(input_path if os.path.exists(input_path) else os.devnull, "rb") as given:
        return subprocess.run(command, stdin=given, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=60)


class Example(unittest.TestCase):
    def test_every_case_gives_its_output_and_exit_code(self):
        cases = list(read_cases())
        self.assertTrue(cases, f"{CASES}/cases.txt names no case")
        for name, code, arguments in cases:
            with self.subTest(case=name):
                with open(os.path.join(CASES, name + ".output"), "rb") as expected:
                    output = expected.read()
                result = run(arguments, os.path.join(CASES, name + ".input"))
                self.assertEqual(result.stdout, output)
                self.assertEqual(result.returncode, code)


if __name__ == "__main__":
    unittest.main()
