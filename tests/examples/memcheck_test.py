"""Every C and C++ example, and every C and C++ program of the README, under valgrind's
memcheck with empty, short and long input: none reads memory that it has not set, nor
any memory past its blocks. The README's programs are taken from its code blocks and
built as the README builds them, with the header and the archive. 64-bit Linux only."""

import os
import re
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

EXAMPLES = [Path(path) for path in os.environ["MEMCHECK_EXAMPLES"].split(":") if path]
README = Path(os.environ["README"])
VALGRIND = os.environ["VALGRIND"]
C_COMPILER = os.environ["C_COMPILER"]
CXX_COMPILER = os.environ["CXX_COMPILER"]
INCLUDE_FOLDER = os.environ["INCLUDE_FOLDER"]
ARCHIVE = os.environ["ARCHIVE"]
PROGRAM_CHECK = os.environ["PROGRAM_CHECK"]
JOBS = min(6, os.cpu_count() or 1)

# Input that ends at once; a few short lines; and many lines, the first longer than any
# buffer of a program's (the library's own line is 80 bytes), then numbers in the forms
# a reader may meet, the last without its line end. Not longer: a program that reads
# keys from redirected input takes 10 ms a key, as every key wait does.
INPUTS = {
    "empty": b"",
    "short": b"Ann\n21\n",
    "long": b"x" * 300 + b"\n" + b"".join(b"%d\r\n" % n for n in range(-20, 61))
            + b"fifty\n\n" + b"\x1b" * 3 + b"99",
}


def readme_programs(text):
    """The README's C and C++ programs: each fenced block in C or C++ that includes a
    header of the library, as (language, source)."""
    return [(language, source) for language, source in
            re.findall(r"^```(c|cpp)\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
            if "#include <cotter/" in source]


def memcheck(program, given):
    return subprocess.run([VALGRIND, "--quiet", "--error-exitcode=99", str(program)],
                          input=given, capture_output=True, timeout=300)


class Memcheck(unittest.TestCase):
    def check_clean(self, programs):
        runs = [(program, name, given) for program in programs for name, given in INPUTS.items()]
        with ThreadPoolExecutor(JOBS) as pool:
            results = list(pool.map(lambda run: memcheck(run[0], run[2]), runs))
        for (program, name, _), result in zip(runs, results):
            with self.subTest(program=program.name, input=name):
                self.assertNotEqual(result.returncode, 99, result.stderr.decode(errors="replace"))

    def test_every_example_in_c_and_cxx(self):
        self.assertTrue(EXAMPLES)
        self.check_clean(EXAMPLES)

    def test_every_program_of_the_readme(self):
        programs = readme_programs(README.read_text())
        self.assertTrue(programs, "the README shows no C or C++ program")
        with tempfile.TemporaryDirectory(prefix="cotter-memcheck-") as name:
            built = []
            for index, (language, source) in enumerate(programs):
                path = Path(name) / f"program-{index}.{language}"
                path.write_text(source)
                compiler, standard = ((C_COMPILER, "-std=c99") if language == "c"
                                      else (CXX_COMPILER, "-std=c++17"))
                program = Path(name) / f"program-{index}"
                subprocess.run([compiler, standard, "-g", "-Wall", "-Wextra", "-Werror", str(path),
                                f"-I{INCLUDE_FOLDER}", ARCHIVE, PROGRAM_CHECK, "-o", str(program)],
                               check=True, timeout=120)
                built.append(program)
            self.check_clean(built)


if __name__ == "__main__":
    unittest.main()
