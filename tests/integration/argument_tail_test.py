"""The command-line tail in a real process: on Linux from the command line that the
posix layer joins from the arguments, on Windows from the one that Wine gives. The same
arguments give the same tail on every build, wherever the program is."""

import os
import shutil
import tempfile
import subprocess
import unittest
from subprocess import list2cmdline

PROGRAM = os.environ["SHOW_ARGUMENT_TAIL"]
WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None
WHOLE_SIZE = 4096  # the program's destinations
SHORT_SIZE = 8

# Arguments that need the quoting rules: blanks, tabs, the empty one, quotes and
# backslashes before quotes or before a closing quote.
AWKWARD = ["two words", "", "tab\there", 'quo"te', "back\\", 'x\\"y', "a b\\", "end\\ ",
           "\\\\server\\share", '""']


def split_arguments(text):
    """The arguments that the Windows rules find in text, after the program name."""
    arguments, place, length = [], 0, len(text)
    while True:
        while place < length and text[place] in " \t":
            place += 1
        if place == length:
            return arguments
        argument, quoted = [], False
        while place < length and (quoted or text[place] not in " \t"):
            if text[place] == "\\":
                end = place
                while end < length and text[end] == "\\":
                    end += 1
                count = end - place
                if end < length and text[end] == '"':
                    argument.append("\\" * (count // 2))
                    if count % 2:
                        argument.append('"')
                        end += 1
                else:
                    argument.append("\\" * count)
                place = end
            elif text[place] == '"':
                quoted = not quoted
                place += 1
            else:
                argument.append(text[place])
                place += 1
        arguments.append("".join(argument))


class Outcome:
    def __init__(self, output):
        lines = output.decode("latin-1").split("\r\n")
        self.command_line, self.tail, self.said, self.short_tail, self.short_said, end = lines
        assert end == "", output


def run(arguments, program_name=None, program=PROGRAM):
    if ON_WINDOWS:
        line, executable = [WINE_RUN, program, *arguments], None
    else:
        line, executable = [program if program_name is None else program_name, *arguments], program
    result = subprocess.run(line, executable=executable, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, timeout=120)
    assert result.returncode == 0, result
    return Outcome(result.stdout)


class Tail(unittest.TestCase):
    def test_holds_exactly_the_arguments(self):
        for arguments in (["one", "two"], AWKWARD, ["one", *AWKWARD, "last"]):
            with self.subTest(arguments=arguments):
                outcome = run(arguments)
                self.assertEqual(outcome.said, "tail")
                self.assertEqual(split_arguments(outcome.tail), arguments)

    def test_is_absent_without_arguments(self):
        outcome = run([])
        self.assertEqual((outcome.tail, outcome.said), ("", "no tail"))
        self.assertEqual((outcome.short_tail, outcome.short_said), ("", "no tail"))

    def test_longer_than_the_destination_is_cut_and_says_so(self):
        outcome = run(["abcdefghij", "x" * 5000])
        self.assertEqual(outcome.said, "tail, truncated")
        self.assertEqual(len(outcome.tail), WHOLE_SIZE - 1)
        self.assertTrue(outcome.tail.rstrip("x").endswith("abcdefghij "))
        self.assertEqual(outcome.short_said, "tail, truncated")
        self.assertEqual(outcome.short_tail, outcome.tail[:SHORT_SIZE - 1])

    def test_that_fits_the_short_destination_is_whole(self):
        outcome = run(["abc"])
        self.assertEqual(outcome.short_said, "tail")
        self.assertEqual(outcome.short_tail, outcome.tail)
        self.assertEqual(outcome.tail.strip(), "abc")


# The tail of each shape of arguments, the same text on every build: the program name is
# quoted (by Wine, and by the posix layer as Wine quotes it), so the blank after it
# stays in the tail.
SHAPES = [  # arguments, tail, what GetArgumentTail says
    ([], "", "no tail"),
    (["x"], " x", "tail"),
    (["one", "two"], " one two", "tail"),
    (["two words"], ' "two words"', "tail"),
    (['say "hi"'], ' "say \\"hi\\""', "tail"),
    (["", "y"], ' "" y', "tail"),
    (["a b\\", "c"], ' "a b\\\\" c', "tail"),
]


class SameOnEveryBuild(unittest.TestCase):
    def check_shapes(self, program):
        for arguments, tail, said in SHAPES:
            with self.subTest(arguments=arguments):
                outcome = run(arguments, program=program)
                self.assertTrue(outcome.command_line.startswith('"'), outcome.command_line)
                self.assertEqual((outcome.tail, outcome.said), (tail, said))

    def test_each_shape_of_arguments_gives_its_tail(self):
        self.check_shapes(PROGRAM)

    def test_a_program_path_with_blanks_gives_the_same_tails(self):
        with tempfile.TemporaryDirectory(prefix="cotter tail ") as name:
            folder = os.path.join(name, "a folder")
            os.mkdir(folder)
            program = shutil.copy(PROGRAM, os.path.join(folder, os.path.basename(PROGRAM)))
            self.check_shapes(program)


@unittest.skipIf(ON_WINDOWS, "the posix layer joins the command line")
class PosixCommandLine(unittest.TestCase):
    def test_quotes_arguments_as_the_windows_rules_need(self):
        for arguments in ([], ["one"], AWKWARD):
            with self.subTest(arguments=arguments):
                outcome = run(arguments, program_name="prog")
                expected = '"prog"' + (" " + list2cmdline(arguments) if arguments else "")
                self.assertEqual(outcome.command_line, expected)
                self.assertEqual(split_arguments(outcome.command_line)[1:], arguments)

    def test_program_names_quoted_or_not(self):
        cases = [  # program name, arguments, command line, tail
            ("prog", ["one", "two"], '"prog" one two', " one two"),
            ("my prog", ["one", "two"], '"my prog" one two', " one two"),
            ("tab\tprog", ["one"], '"tab\tprog" one', " one"),
            ("folder\\prog", ["one"], '"folder\\prog" one', " one"),
            ("", ["one"], '"" one', " one"),
            ("my prog", [], '"my prog"', ""),
            ("prog", [], '"prog"', ""),
            # A Windows name holds no quote: a Linux name's quotes are left out.
            ('q"d/prog', ["hello", "world"], '"qd/prog" hello world', " hello world"),
            ('x"y z', ["hello", "world"], '"xy z" hello world', " hello world"),
            ('"', ["one"], '"" one', " one"),
        ]
        for name, arguments, command_line, tail in cases:
            with self.subTest(name=name, arguments=arguments):
                outcome = run(arguments, program_name=name)
                self.assertEqual(outcome.command_line, command_line)
                self.assertEqual(outcome.tail, tail)
                self.assertEqual(outcome.said, "tail" if tail else "no tail")


if __name__ == "__main__":
    unittest.main()
