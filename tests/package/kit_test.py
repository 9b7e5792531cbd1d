"""The kit of one build as a learner gets it: made by the build's kit script, unpacked
in a folder of its own, far from the tree, where make builds every example with the
build's tools alone, and each example's program gives the output and exit code of each
of its expected cases (under Wine for the Windows kit). A program of one's own builds
through the kit's makefile from another folder; a missing or a wrong compiler, and a
missing nasm, are named by the makefile before anything is built."""

import os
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
        (root / "unpacked").mkdir()
        unpacked = run([CMAKE, "-E", "tar", "xf", cls.zip_file], cwd=root / "unpacked")
        assert unpacked.returncode == 0, unpacked.stderr.decode(errors="replace")
        cls.kit = root / "unpacked" / KIT_NAME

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
                    self.assertEqual(result.stdout, (expected / f"{name}.output").read_bytes())
                    self.assertEqual(result.returncode, code)

    def test_makefile_builds_a_program_of_ones_own_elsewhere(self):
        with tempfile.TemporaryDirectory(prefix="cotter-own-") as name:
            own = Path(name)
            source = SOURCE_DIRECTORY / "tests/package/consumer" / f"greet_{KIT_PROCESSOR}.S"
            (own / "greet.S").write_bytes(source.read_bytes())
            built = self.make("-f", self.kit / "Makefile", f"greet{EXE}", cwd=own)
            self.assertEqual(built.returncode, 0, built.stderr.decode())
            greeted = run_program(own / f"greet{EXE}")
            self.assertEqual((greeted.stdout, greeted.returncode), (b"greet: -42\r\n", 0))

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


if __name__ == "__main__":
    unittest.main()
