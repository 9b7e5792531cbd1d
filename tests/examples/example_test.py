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
# i386 or x86_64: the processor of the build, for the patterns.
PROCESSOR = os.environ["EXAMPLE_PROCESSOR"]
HEX_DIGITS = b"0123456789ABCDEF"


def read_cases():
    with open(os.path.join(CASES, "cases.txt")) as table:
        for line in table:
            words = shlex.split(line, comments=True)
            if words:
                yield words[0], int(words[1]), words[2:]


def expected_output(name):
    """The case's output file, or its pattern; and whether it is a pattern."""
    path = os.path.join(CASES, name + ".output")
    if not os.path.exists(path):
        path = os.path.join(CASES, f"{name}_{PROCESSOR}.pattern")
        with open(path, "rb") as pattern:
            return pattern.read(), True
    with open(path, "rb") as output:
        return output.read(), False


def masked(output, pattern):
    """The output with # for each hexadecimal digit where the pattern has #: equal to
    the pattern when the output matches it."""
    return bytes(ord("#") if wanted == ord("#") and byte in HEX_DIGITS else byte
                 for byte, wanted in zip(output, pattern)) + output[len(pattern):]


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
                output, is_pattern = expected_output(name)
                result = run(arguments, os.path.join(CASES, name + ".input"))
                written = masked(result.stdout, output) if is_pattern else result.stdout
                self.assertEqual(written, output)
                self.assertEqual(result.returncode, code)


if __name__ == "__main__":
    unittest.main()
