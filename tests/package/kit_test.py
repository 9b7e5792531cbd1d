"""The kit of one build as a learner gets it: made by the build's kit script, unpacked
in a folder of its own, far from the tree and under a path with blanks, where make
builds every example with the build's tools alone, and each example's program gives the
output and exit code of each of its expected cases (under Wine for the Windows kit): its
output file byte for byte, or its pattern for this processor, where each # stands for
one hexadecimal digit; make check says the same, and fails on an output that differs.
Programs of one's own build through the kit's makefile from another folder, by their
names with or without .exe: the C library beside the library, C++17 with its standard
library and exceptions, a program that begins in main, one without a C runtime, and
assembly; one that defines both main and EntryRoutine is told so. A missing or a wrong
compiler, and a missing nasm, are named by the makefile before anything is built, for
the examples and for a program of one's own alike; a program of one's own needs only
its own tools. The read-me's command lines work as written."""

import os
import re
import shlex
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE_DIRECTORY = Path(os.environ["SOURCE_DIRECTORY"])
BUILD_DIRECTORY = Path(os.environ["BUILD_DIRECTORY"])
CMAKE = os.environ.get("CMAKE", "cmake")
KIT_NAME = os.environ["KIT_NAME"]
KIT_PROCESSOR = os.environ["KIT_PROCESSOR"]
BUILT_FOR = os.environ["BUILT_FOR"]
# A C compiler of another build, and what it builds for.
WRONG_COMPILER = os.environ["WRONG_COMPILER"]
WRONG_BUILDS_FOR = "64-bit Linux" if WRONG_COMPILER == "gcc" else "32-bit Windows"
WINE_RUN = os.environ.get("WINE_RUN")
EXE = ".exe" if WINE_RUN else ""
JOBS = str(min(6, os.cpu_count() or 1))
LANGUAGE_FOLDERS = {".c": "c", ".cpp": "cpp", ".S": "gas", ".asm": "nasm"}
HEX_DIGITS = b"0123456789ABCDEF"


def run(command, **options):
    return subprocess.run([str(part) for part in command], capture_output=True,
                          timeout=600, **options)


def run_program(program, arguments=(), input_path=None):
    with open(input_path if input_path and input_path.exists() else os.devnull, "rb") as given:
        return subprocess.run(([WINE_RUN] if WINE_RUN else []) + [str(program), *arguments],
                              stdin=given, capture_output=True, timeout=60)


def cases(expected):
    """The cases of an example's expected/ folder: name, exit code, arguments."""
    for line in (expected / "cases.txt").read_text().splitlines():
        words = shlex.split(line, comments=True)
        if words:
            yield words[0], int(words[1]), words[2:]


def expected_output(expected, name):
    """The case's output file, or its pattern for this processor; and whether it is a
    pattern."""
    output = expected / f"{name}.output"
    if output.exists():
        return output.read_bytes(), False
    return (expected / f"{name}_{KIT_PROCESSOR}.pattern").read_bytes(), True


def masked(output, pattern):
    """The output with # for each hexadecimal digit where the pattern has #: equal to
    the pattern when the output matches it."""
    return bytes(ord("#") if wanted == ord("#") and byte in HEX_DIGITS else byte
                 for byte, wanted in zip(output, pattern)) + output[len(pattern):]


def program_of(source):
    """Where the kit's makefile builds an example's source: the folder of its language,
    under the example's name."""
    example = source.stem.removesuffix("_" + KIT_PROCESSOR)
    return source.parent / LANGUAGE_FOLDERS[source.suffix] / (example + EXE)


class KitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="cotter-kit-")
        root = Path(cls.folder.name)
        made = run([CMAKE, f"-DKIT_FOLDER={root / 'made'}", "-P",
                    BUILD_DIRECTORY / "make-kit.cmake"])
        assert made.returncode == 0, made.stderr.decode(errors="replace")
        cls.zip_file = root / "made" / f"{KIT_NAME}.zip"
        # A folder with blanks in its name, as a learner's may be.
        cls.home = root / "my files"
        cls.home.mkdir()
        unpacked = run([CMAKE, "-E", "tar", "xf", cls.zip_file], cwd=cls.home)
        assert unpacked.returncode == 0, unpacked.stderr.decode(errors="replace")
        cls.kit = cls.home / KIT_NAME
        # Programs of one's own, in another folder with a blank in its name.
        cls.own = root / "own programs"
        cls.own.mkdir()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def make(self, *arguments, cwd=None):
        return run(["make", *arguments], cwd=cwd or self.kit)

    def test_kit_holds_no_path_of_the_tree(self):
        for path in self.kit.rglob("*"):
            if path.is_file():
                content = path.read_bytes()
                for tree in (SOURCE_DIRECTORY, BUILD_DIRECTORY):
                    self.assertNotIn(str(tree).encode(), content, path)

    def test_make_builds_every_example_and_each_gives_its_cases(self):
        built = self.make("-j", JOBS)
        self.assertEqual(built.returncode, 0, built.stdout.decode() + built.stderr.decode())
        sources = [path for path in sorted((self.kit / "examples").glob("*/*"))
                   if path.suffix in LANGUAGE_FOLDERS]
        self.assertTrue(sources, "the kit holds no example")
        for source in sources:
            expected = source.parent / "expected"
            for name, code, arguments in cases(expected):
                with self.subTest(program=source.name, case=name):
                    result = run_program(program_of(source), arguments,
                                         expected / f"{name}.input")
                    output, is_pattern = expected_output(expected, name)
                    written = masked(result.stdout, output) if is_pattern else result.stdout
                    self.assertEqual(written, output)
                    self.assertEqual(result.returncode, code)

    def test_make_check_runs_every_case_and_fails_on_a_wrong_output(self):
        run_option = [f"RUN={WINE_RUN}"] if WINE_RUN else []
        checked = self.make("-j", JOBS, "check", *run_option)
        said = checked.stdout.decode()
        self.assertEqual(checked.returncode, 0, said + checked.stderr.decode())
        self.assertRegex(said, r"examples: [1-9][0-9]* passed, 0 failed")
        self.assertNotIn("failed:", said)
        # From another folder, through -f, the same.
        elsewhere = self.make("-f", self.kit / "Makefile", "check", *run_option, cwd=self.own)
        self.assertEqual(elsewhere.returncode, 0, elsewhere.stderr.decode())
        hello = self.kit / "examples" / "hello" / "expected" / "hello.output"
        kept = hello.read_bytes()
        try:
            hello.write_bytes(kept.replace(b"Hello", b"Jello"))
            wrong = self.make("check", *run_option)
        finally:
            hello.write_bytes(kept)
        self.assertNotEqual(wrong.returncode, 0)
        self.assertIn("hello: failed: its output differs", wrong.stdout.decode())
        # A run that cannot start the program: what it said is shown under the case.
        # (RUN is split at blanks, as a command and its options are.)
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        refusing = Path(folder.name) / "refusing-run"
        refusing.write_text("#!/bin/sh\necho \"cannot start $1 here\" >&2\nexit 1\n")
        refusing.chmod(0o755)
        refused = self.make("check", f"RUN={refusing}").stdout.decode()
        self.assertRegex(refused, r"hello: failed: exit code 1, not 0\n    cannot start \S*hello")

    def test_makefile_builds_programs_of_ones_own_elsewhere(self):
        consumer = SOURCE_DIRECTORY / "tests/package/consumer"
        cases = [  # source, its name here, what make is asked for, make's options,
                   # arguments, the lines of its output (in any order), exit code
            (f"greet_{KIT_PROCESSOR}.S", "greet.S", f"greet{EXE}", [], [], ["greet: -42"], 0),
            ("beside_printf.c", "beside.c", "beside", [], [],
             ["library: +42", "printf: forty-two", "puts: done"], 0),
            ("everyday.cpp", "everyday.cpp", "everyday", [], [],
             ["exception: thrown and caught", "static local: 42", "vector: one two three!",
              "virtual: square with 4 corners"], 0),
            ("own_main.c", "own.c", f"own{EXE}", [], ["one", "two"],
             ["main: 3 arguments, the last two, the tail < one two>"], 7),
            ("bare.c", "bare.c", "bare", ["NO_C_RUNTIME=1"], [], ["bare: -42"], 5)]
        for source, name, goal, options, arguments, output, code in cases:
            with self.subTest(source=source, goal=goal):
                (self.own / name).write_bytes((consumer / source).read_bytes())
                built = self.make("-f", self.kit / "Makefile", goal, *options, cwd=self.own)
                self.assertEqual(built.returncode, 0, built.stdout.decode() + built.stderr.decode())
                ran = run_program(self.own / f"{Path(name).stem}{EXE}", arguments)
                ran_lines = sorted(ran.stdout.replace(b"\r\n", b"\n").decode().splitlines())
                self.assertEqual((ran_lines, ran.returncode), (output, code),
                                 ran.stderr.decode(errors="replace"))
        (self.own / "both.c").write_bytes((consumer / "both_starts.c").read_bytes())
        both = self.make("-f", self.kit / "Makefile", "both", cwd=self.own)
        self.assertNotEqual(both.returncode, 0)
        self.assertIn("defines both main and EntryRoutine", both.stderr.decode())

    def test_the_read_me_command_lines_work_as_written(self):
        """Each command line of the read-me, indented by four blanks, as it stands: the
        kit in the home folder, a program of one's own in another folder."""
        text = (self.kit / "README.txt").read_text()
        commands = [line.strip() for line in text.splitlines()
                    if re.match(r"    (make|wine|examples/)", line)]
        self.assertTrue(any(command.startswith("make -f ~/") for command in commands), commands)
        self.assertEqual(WINE_RUN is not None,
                         any(command.startswith("wine ") for command in commands), commands)
        (self.own / "prog.c").write_text(
            "#include <cotter/cotter.h>\nint main(void) { PutText(\"prog\"); return 0; }\n")
        environment = {**os.environ, "HOME": str(self.home)}
        if WINE_RUN:
            # wine as the read-me names it, in the build's own prefix.
            environment.update(WINEPREFIX=str(BUILD_DIRECTORY / "wine-prefix"), WINEDEBUG="-all")
        for command in commands:
            with self.subTest(command=command):
                folder = self.own if command.startswith("make -f") else self.kit
                result = subprocess.run(command, shell=True, cwd=folder, env=environment,
                                        capture_output=True, timeout=600)
                self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace") +
                                 result.stderr.decode(errors="replace"))

    def test_makefile_names_a_missing_or_wrong_tool(self):
        checks = [
            (".c", "CC=no-such-gcc", "no-such-gcc was not found"),
            (".c", f"CC={WRONG_COMPILER}",
             f"{WRONG_COMPILER} builds for {WRONG_BUILDS_FOR}, and this kit is for {BUILT_FOR}"),
            (".cpp", "CXX=no-such-g++", "no-such-g++ was not found"),
            (".asm", "NASM=no-such-nasm", "no-such-nasm was not found")]
        for suffix, tool, message in checks:
            # A tool is checked where the kit has an example that needs it.
            if not any((self.kit / "examples").glob(f"*/*{suffix}")):
                continue
            with self.subTest(tool=tool):
                result = self.make("-n", tool)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, " ".join(result.stderr.decode().split()))

    def test_makefile_names_a_missing_tool_for_a_program_of_ones_own(self):
        # Whatever examples the kit holds: the tool is checked for the source asked for,
        # and a tool that the program does not need is not asked for.
        checks = [
            ("prog.asm", "NASM=no-such-nasm", "no-such-nasm was not found: NASM sources need it"),
            ("prog.cpp", "CXX=no-such-g++", "no-such-g++ was not found"),
            ("prog.c", "CXX=no-such-g++", None),
            ("prog.c", "NASM=no-such-nasm", None)]
        for source, tool, message in checks:
            with self.subTest(source=source, tool=tool), \
                    tempfile.TemporaryDirectory(prefix="cotter own ") as name:
                own = Path(name)
                (own / source).write_text("")
                result = self.make("-n", "-f", self.kit / "Makefile", f"prog{EXE}", tool, cwd=own)
                if message is None:
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    self.assertIn(source, result.stdout.decode())
                else:
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(message, " ".join(result.stderr.decode().split()))


if __name__ == "__main__":
    unittest.main()
