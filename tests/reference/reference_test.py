"""docs/reference.md against the public interface. Its routine headings are exactly the
routines of cotter.h and of both assembly include files, each with cotter.h's own
declaration, and its constants table names every constant of the include files and
of cotter.h. Each routine has one example, which calls it;
every example compiles as C99 with the build's C compiler, -Wall -Wextra -Werror, in
one translation unit per subsystem, and the units link on the archive into a program.
Its assembly programs are assembled, each for its format, and the ones of this build's
processor are linked and run with a line of input."""

import os
import re
import shlex
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE_DIRECTORY = Path(os.environ["SOURCE_DIRECTORY"])
INCLUDE = SOURCE_DIRECTORY / "library/include"
REFERENCE = SOURCE_DIRECTORY / "docs/reference.md"
C_COMPILER = os.environ["C_COMPILER"]
C_COMPILER_FLAGS = shlex.split(os.environ.get("C_COMPILER_FLAGS", ""))
ON_WINDOWS = os.environ["SYSTEM"] == "Windows"
BITS = int(os.environ["BITS"])
ARCHIVE = os.environ["ARCHIVE"]
NASM = os.environ.get("NASM", "")
WINE_RUN = os.environ.get("WINE_RUN")
# How a program on the archive is linked, as the README's plain commands link it.
PROGRAM_FLAGS = ["-static"] if ON_WINDOWS else []
SYSTEM_LIBRARIES = []
C_WARNINGS = ["-std=c99", "-Wall", "-Wextra", "-Werror"]


def header_routines(text):
    """Every name that cotter.h gives a symbol: the routines and NoNameMarker."""
    return set(re.findall(r'__asm__\("(?:cotter_)?(\w+)"\)', text))


def gas_routines(text):
    return set(re.findall(r"^\s*\.(?:extern|globl)\s+(\w+)", text, re.M))


def nasm_routines(text):
    return set(re.findall(r"^(?:extern|global)\s+(\w+)", text, re.M))


def gas_constants(text):
    return set(re.findall(r"^\s*\.equ\s+(\w+),", text, re.M))


def nasm_constants(text):
    return set(re.findall(r"^(\w+)\s+equ\b", text, re.M))


def sections(text, level):
    """The sections under the headings of one level: {title: body}."""
    marker = "#" * level + " "
    parts = re.split(rf"^{re.escape(marker)}(.+)$", text, flags=re.M)
    return {title.strip(): body for title, body in zip(parts[1::2], parts[2::2])}


def reference_routines(text):
    """The routine sections, in order: (group, routine, body)."""
    found = []
    for group, body in sections(text, 2).items():
        for routine, routine_body in sections(body, 3).items():
            found.append((group, routine, routine_body))
    return found


def without_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def declaration_of(body):
    """The first declaration of a routine's section, from its indented block, with its
    blanks and line ends as single blanks and without its semicolon."""
    block = re.search(r"^((?:    .*\n)+)", body, re.M)
    if block is None:
        return ""
    return " ".join(without_comments(block.group(1)).split(";")[0].split())


def examples_of(body):
    return re.findall(r"^Example: `(.+)`$", body, re.M)


def assembly_programs(text):
    """The fenced assembly programs: (syntax, target, source)."""
    return re.findall(r"^```(nasm|gas) (\w+)\n(.*?)^```$", text, re.M | re.S)


def unit_of(examples):
    """One translation unit of a group's examples: each in a function of its own, but a
    definition of EntryRoutine as it stands."""
    lines = ["#include <cotter/cotter.h>", ""]
    for number, (routine, example) in enumerate(examples):
        if example.startswith("void EntryRoutine(void)"):
            lines.append(example)
        else:
            lines.append(f"void reference_example_{number}_{routine}(void) {{ {example} }}")
    return "\n".join(lines) + "\n"


def run(command, **options):
    return subprocess.run([str(part) for part in command], capture_output=True,
                          timeout=120, **options)


class ReferenceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = REFERENCE.read_text()
        cls.header = (INCLUDE / "cotter/cotter.h").read_text()
        cls.gas = (INCLUDE / "cotter/cotter_gas.inc").read_text()
        cls.nasm = (INCLUDE / "cotter/cotter_nasm.inc").read_text()
        cls.routines = reference_routines(cls.text)
        cls.declarations = " ".join(without_comments(cls.header).split())

    def test_the_reference_names_every_public_routine_and_nothing_else(self):
        named = [routine for _, routine, _ in self.routines]
        self.assertEqual(len(named), len(set(named)), "a routine with two sections")
        for source, public in [("cotter.h", header_routines(self.header)),
                               ("cotter_gas.inc", gas_routines(self.gas)),
                               ("cotter_nasm.inc", nasm_routines(self.nasm))]:
            with self.subTest(source=source):
                self.assertGreater(len(public), 40)
                self.assertEqual(sorted(public - set(named)), [],
                                 f"routines of {source} missing from the reference")
                self.assertEqual(sorted(set(named) - public), [],
                                 f"sections of the reference that {source} has not")

    def test_each_routine_has_its_declaration_and_one_example_that_calls_it(self):
        for _, routine, body in self.routines:
            with self.subTest(routine=routine):
                declaration = declaration_of(body)
                self.assertRegex(declaration, rf"\b{routine}\b")
                # As the header declares it, before its symbol's name.
                self.assertTrue(declaration + ' __asm__("' in self.declarations,
                                f"{declaration!r} is not the declaration of cotter.h")
                self.assertIn("Assembly", body)
                examples = examples_of(body)
                self.assertEqual(len(examples), 1, "not one example")
                self.assertRegex(examples[0], rf"\b{routine}\b")

    def test_the_constants_table_names_every_constant_of_the_include_files(self):
        table = " ".join(sections(self.text, 2)["Constants"].split("\n## ")[0].splitlines())
        named = set(re.findall(r"`(\w+)`", table))
        # ScanF1 to ScanF10 stand as one range.
        named |= {f"ScanF{number}" for number in range(1, 11)} if "`ScanF1` to `ScanF10`" in table else set()
        for source, constants in [("cotter_gas.inc", gas_constants(self.gas)),
                                  ("cotter_nasm.inc", nasm_constants(self.nasm))]:
            with self.subTest(source=source):
                self.assertGreater(len(constants), 40)
                self.assertEqual(sorted(constants - named), [])
        enumerators = set(re.findall(r"^\s+(\w+) = ", self.header, re.M))
        self.assertEqual(sorted(enumerators - named), [])

    def test_every_example_compiles_and_the_units_link_on_the_archive(self):
        groups = {}
        for group, routine, body in self.routines:
            groups.setdefault(group, []).extend((routine, e) for e in examples_of(body))
        self.assertGreater(len(groups), 10)
        with tempfile.TemporaryDirectory(prefix="cotter-reference-") as name:
            folder = Path(name)
            objects = []
            for number, (group, examples) in enumerate(groups.items()):
                source = folder / f"group_{number}.c"
                source.write_text(unit_of(examples))
                objects.append(folder / f"group_{number}.o")
                with self.subTest(group=group):
                    compiled = run([C_COMPILER, *C_COMPILER_FLAGS, *C_WARNINGS, "-I", INCLUDE,
                                    "-c", source, "-o", objects[-1]])
                    self.assertEqual(compiled.returncode, 0,
                                     source.read_text() + compiled.stderr.decode())
            linked = run([C_COMPILER, *C_COMPILER_FLAGS, *PROGRAM_FLAGS, *objects, ARCHIVE,
                          *SYSTEM_LIBRARIES, "-o", folder / "examples"])
            self.assertEqual(linked.returncode, 0, linked.stderr.decode())

    def test_the_assembly_programs_assemble_and_run(self):
        programs = assembly_programs(self.text)
        self.assertEqual(sorted(target for _, target, _ in programs), ["elf32", "elf64", "i386"])
        if not NASM:
            self.skipTest("no nasm")
        with tempfile.TemporaryDirectory(prefix="cotter-reference-") as name:
            folder = Path(name)
            for number, (syntax, target, source_text) in enumerate(programs):
                with self.subTest(syntax=syntax, target=target):
                    source = folder / f"program_{number}.{'asm' if syntax == 'nasm' else 'S'}"
                    source.write_text(source_text)
                    built = folder / f"program_{number}.o"
                    bits = 64 if target == "elf64" else 32
                    mine = bits == BITS
                    if syntax == "nasm":
                        fmt = f"win{bits}" if ON_WINDOWS and mine else target
                        command = [NASM, "-f", fmt, f"-I{INCLUDE}/", "-o", built, source]
                    else:
                        # Assembled by this build's compiler when it is 32-bit, else by
                        # the same compiler told to make 32-bit code.
                        flags = C_COMPILER_FLAGS if mine else ["-m32"]
                        command = [C_COMPILER, *flags, "-I", INCLUDE, "-c", "-o", built, source]
                    assembled = run(command)
                    self.assertEqual(assembled.returncode, 0, assembled.stderr.decode())
                    if not mine:
                        continue
                    program = folder / f"program_{number}{'.exe' if ON_WINDOWS else ''}"
                    linked = run([C_COMPILER, *C_COMPILER_FLAGS, *PROGRAM_FLAGS, built, ARCHIVE,
                                  *SYSTEM_LIBRARIES, "-o", program])
                    self.assertEqual(linked.returncode, 0, linked.stderr.decode())
                    ran = run(([WINE_RUN] if WINE_RUN else []) + [program], input=b"-42\n")
                    self.assertEqual(ran.returncode, 0, ran.stderr.decode())
                    expected = (b"Key? 0000002D\r\n" if syntax == "gas"
                                else b"Your number? -42\r\n")
                    self.assertEqual(ran.stdout, expected)


if __name__ == "__main__":
    unittest.main()
