"""Programs of one's own on the archive of the build, run on its real platform (Linux,
or Wine for the Windows build) with redirected input: a tour of every part of the
library in C99, and the same C program built by the compiler alone with the commands
that a user types; what C++17 has beyond C; a grader's reading loop until the end of
the input; a program with a main of its own; the C library's streams beside the
library; 64-bit values to and from assembly. Each ends cleanly, with exit code 0 when
its entry routine returns, and its output is checked byte for byte (addresses and the
system's texts as placeholders)."""

import os
import re
import subprocess
import tempfile
import unittest

WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None
TOUR_C = os.environ["TOUR_C"]
TOUR_CPP = os.environ["TOUR_CPP"]
READ_NUMBERS = os.environ["READ_NUMBERS"]
OWN_MAIN = os.environ["OWN_MAIN"]


def command(program, *arguments):
    return ([WINE_RUN] if ON_WINDOWS else []) + [program, *arguments]


def run(program, *arguments, given=b"", cwd=None, **options):
    """Runs the program with the bytes given on a pipe (or with the stdin of options)."""
    if "stdin" not in options:
        options["input"] = given
    options.setdefault("stdout", subprocess.PIPE)
    return subprocess.run(command(program, *arguments), stderr=subprocess.PIPE, cwd=cwd,
                          timeout=60, **options)


PLACEHOLDERS = {"{hex}": "[0-9A-F]+", "{digits}": "[0-9]+", "{text}": "[^\r\n]*"}


def pattern(lines):
    """The lines, each ended by CR LF and nothing after the last, as a pattern in which
    each placeholder stands for what it names."""
    text = re.escape("".join(line + "\r\n" for line in lines))
    for placeholder, meaning in PLACEHOLDERS.items():
        text = text.replace(re.escape(placeholder), meaning)
    return re.compile(rb"\A" + text.encode("latin-1") + rb"\Z")


# A line, a number of each kind in 32 and in 64 bits, two keys, and then the end.
TOUR_INPUT = (b"line one\r\n42\n-7\nff\n18446744073709551615\n-9223372036854775808\n"
              b"FEDCBA9876543210\nk\x1b")

FRAME_LINES = ["", "{hex}  ebp+{digits} (return address)",
               "{hex}  ebp+0 (saved ebp) <--- ebp <--- esp", ""]

TOUR_LINES = [
    "",
    "output: text! 4294967295 -42 +0 4",
    "hexadecimal: DEADBEEF ABCD",
    "binary: 0000 0000 0000 0000 0000 0000 0000 0101|1010 0101",
    "64 bits: 18446744073709551615 -9223372036854775808 0123456789ABCDEF 1000 0000 0000 0000"
    " 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0101",
    "digit: yes",
    "parsed: 123 ok -2147483648 ok",
    "bad:  <invalid integer>",
    "+0 error",
    "parsed 64: 18446744073709551615 ok -9223372036854775808 ok",
    "bad 64:  <64-bit integer overflow>",
    "+0 error",
    "line: 8 [line one]",
    "numbers: 42 ok -7 ok 255 ok",
    "numbers 64: 18446744073709551615 ok -9223372036854775808 ok 18364758544493064720 ok",
    "keys: available k 1B 00 going on",
    "past the end: 0 ended +0 error 00 00 Press any key to continue...",
    "screen: +0x+0 0000",
    "compare: less +1",
    "texts: TRIM ME",
    "random: C00029E2 2",
    "clock: yes",
    "tail: {tail}",
    "files: 5 +1 5 ok bytes +1",
    "missing: invalid",
    "Error 2: {text}",
    "",
    "Dump of offset {hex}",
    "-------------------------------",
    "01 02 FE FF ",
    "",
    "  {text}",
    "  {text}",
    "  {text}",
    "",
    "Stack Frame ",
    *FRAME_LINES,
    "Stack Frame for Tour",
    *FRAME_LINES,
    "",
    "locals: l0--mall",
    "own data: 7owndata+3",
    "routines: all there",
]


def tour_output(tail):
    return pattern([line.replace("{tail}", tail) for line in TOUR_LINES])


class TourInC(unittest.TestCase):
    def check_tour(self, program, *arguments, code=0):
        with tempfile.TemporaryDirectory() as folder:
            result = run(program, *arguments, given=TOUR_INPUT, cwd=folder)
            with open(os.path.join(folder, "tour.tmp"), "rb") as written:
                self.assertEqual(written.read(), b"bytes")
        self.assertRegex(result.stdout, tour_output(" ".join(arguments) or "none"))
        self.assertEqual(result.returncode, code)

    def test_every_part_of_the_library_gives_what_it_says(self):
        self.check_tour(TOUR_C, "a", "b")

    def test_exit_program_ends_the_process_with_its_code_and_the_output_whole(self):
        self.check_tour(TOUR_C, "exit", code=3)

    @unittest.skipUnless(os.environ["PLAIN_BUILD"] == "1",
                         "the sanitizers' archive needs their C++ run-time at the link")
    def test_the_compiler_alone_builds_it_from_the_header_and_the_archive(self):
        # As the README's plain commands link it: on Windows with the C runtime linked in
        # whole, and with none, the library's ProgramStart as the entry point.
        ways = [([], ["-lcotter"])]
        if ON_WINDOWS:
            ways = [([], ["-lcotter", "-static"]),
                    (["-nostdlib", "-Wl,--entry=ProgramStart",
                      "-Wl,--wrap=__main", "-Wl,--subsystem,console"],
                     [os.path.join(os.environ["ARCHIVE_FOLDER"], "without-c-runtime.obj"),
                      "-lcotter", "-lkernel32", "-luser32", "-lgcc"])]
        for flags, libraries in ways:
            with self.subTest(flags=flags), tempfile.TemporaryDirectory() as folder:
                program = os.path.join(folder, "tour.exe" if ON_WINDOWS else "tour")
                subprocess.run([os.environ["C_COMPILER"], *os.environ["C_COMPILER_FLAGS"].split(),
                                *flags, "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
                                os.environ["TOUR_SOURCE"], "-I" + os.environ["INCLUDE_FOLDER"],
                                "-L" + os.environ["ARCHIVE_FOLDER"], *libraries, "-o", program],
                               check=True, timeout=120)
                self.check_tour(program)


class TourInCxx(unittest.TestCase):
    def test_results_compare_the_order_is_an_enumeration_and_constants_are_there(self):
        result = run(TOUR_CPP, given=b"42\n-7\n")
        self.assertEqual(result.stdout, b"\r\nnumbers: yes\r\n64 bits: yes\r\nend: yes\r\norder: yes\r\n"
                         b"stamp: yes\r\nmissing: yes\r\nconstants: 1F 3B 86 6 7 0\r\n")
        self.assertEqual(result.returncode, 0)


class WideValuesFromAssembly(unittest.TestCase):
    """wide_values_*.S: 64-bit values given to the routines and taken from their results
    in the registers of the build's processor, the same text on every build."""

    def test_each_value_goes_in_and_comes_back_whole(self):
        result = run(os.environ["WIDE_VALUES"],
                     given=b"-2\n12345678901234567890\nfedcba9876543210\n")
        self.assertEqual(result.stdout, b"".join(line + b"\r\n" for line in [
            b"0123456789ABCDEF",
            b"-9223372036854775808",
            b"18446744073709551615",
            b"0000 0000 0000 0000 0000 0000 0000 0001 1000 0000 0000 0000 0000 0000 0000 0000",
            b"8000000000000000 -9223372036854775808 9223372036854775808 CF=0",
            b"FFFFFFFFFFFFFFFF -1 18446744073709551615 CF=0",
            b" <64-bit integer overflow>",
            b"0000000000000000 +0 0 CF=1",
            b"FFFFFFFFFFFFFFFE -2 18446744073709551614 CF=0",
            b"AB54A98CEB1F0AD2 -6101065172474983726 12345678901234567890 CF=0",
            b"FEDCBA9876543210 -81985529216486896 18364758544493064720 CF=0",
            b"0000000000000000 +0 0 CF=1"]))
        self.assertEqual(result.returncode, 0, result.stderr)


class OwnNames(unittest.TestCase):
    def test_a_program_may_name_its_own_things_as_the_library_once_named_its_own(self):
        result = run(os.environ["OWN_NAMES"], given=b"-17\n")
        self.assertEqual(result.stdout, b"52 0000002A 38 48\r\n-17\r\n")
        self.assertEqual(result.returncode, 5)


class OwnMain(unittest.TestCase):
    def test_a_main_of_its_own_is_kept_with_its_exit_code(self):
        result = run(OWN_MAIN)
        self.assertEqual(result.stdout, b"own main\r\n")
        self.assertEqual(result.returncode, 4)


@unittest.skipIf(ON_WINDOWS, "the Windows program has no C library")
class CLibraryStreams(unittest.TestCase):
    """What printf holds at the end is written, on a pipe as in a file, with the exit code
    of the end."""

    def test_text_held_by_printf_arrives_at_the_end(self):
        expected = b"library, printf without a line end"
        for arguments, code in (([], 0), (["exit"], 3)):
            with self.subTest(arguments=arguments, output="pipe"):
                result = run(os.environ["C_STREAMS"], *arguments)
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.returncode, code)
            with self.subTest(arguments=arguments, output="file"), \
                    tempfile.TemporaryFile() as out:
                result = run(os.environ["C_STREAMS"], *arguments, stdout=out)
                out.seek(0)
                self.assertEqual(out.read(), expected)
                self.assertEqual(result.returncode, code)


class ReadingLoop(unittest.TestCase):
    """GetSigned until IsEndOfInput: the values and nothing else, then a clean end."""

    CASES = [
        (b"3\n5\n", b"+3\r\n+5\r\n"),
        (b"3\r\n-5", b"+3\r\n-5\r\n"),
        (b"", b""),
        (b"\n", b"+0\r\n"),
        (b"x\n4\n", b" <invalid integer>\r\n+0\r\n+4\r\n"),
    ]

    def test_ends_at_the_end_of_a_pipe(self):
        for given, expected in self.CASES:
            with self.subTest(given=given):
                result = run(READ_NUMBERS, given=given)
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.returncode, 0)

    def test_ends_at_the_end_of_a_file_and_writes_to_a_file(self):
        with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out:
            given.write(b"".join(b"%d\n" % number for number in range(-500, 500)))
            given.seek(0)
            result = run(READ_NUMBERS, stdin=given, stdout=out)
            out.seek(0)
            self.assertEqual(out.read(),
                             b"".join(b"%+d\r\n" % number for number in range(-500, 500)))
        self.assertEqual(result.returncode, 0)

    def test_closed_input_ends_it_at_once(self):
        result = run(READ_NUMBERS, stdin=None, preexec_fn=lambda: os.close(0))
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.returncode, 0)

    def test_closed_output_ends_it_cleanly(self):
        result = run(READ_NUMBERS, given=b"1\n2\n", stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
