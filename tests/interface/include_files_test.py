"""The include files for assembly say what cotter.h says: the same routines, under the same
names, and the same constants with the same values, so that the three cannot drift apart.
Every routine they declare is one that the build's archive defines under its plain name,
and every routine of the interface's table is declared; the archive defines no other
name than those, its own (cotter_, the namespace cotter) and the start of a program. Each file assembles, with the
build's C compiler and with NASM for the build's object format, in a source that takes
the address of every routine and the value of every constant.

    ARCHIVE=path/to/libcotter.a NM=nm C_COMPILER=cc C_COMPILER_FLAGS=... NASM=nasm \
        NASM_FORMAT=elf64 python3 -m unittest -v include_files_test
"""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
INCLUDE = ROOT / "library" / "include" / "cotter"
TABLE = ROOT / "library" / "interface" / "interface_routines.inc"
# The routines that are the program's, not the library's: it defines them.
PROGRAM_ROUTINES = {"EntryRoutine"}
# The listings, whose plain entries are not in the table but have objects of their own.
LISTINGS = {"PrintRegisters", "PrintNamedStackFrame", "PrintStackFrame"}


def c_header():
    """The routines and objects that cotter.h declares, by plain name, and its constants."""
    text = re.sub(r"//[^\n]*", "", (INCLUDE / "cotter.h").read_text())
    names = set()
    for name, symbol in re.findall(r"\b(\w+)\s*\([^()]*\)\s*__asm__\(\"(\w+)\"\)", text):
        names.add(name)
        # The C symbol is the plain name, or the plain name after "cotter_".
        if symbol not in (name, "cotter_" + name):
            raise AssertionError(f"{name} has the symbol {symbol}")
    names.update(re.findall(r"\bextern\s+const\s+char\s+(\w+)\s*\[", text))
    # The constants as C sees them: the enumerators from the C branch of the types on,
    # and InvalidFileHandle as the C branch spells it.
    c_branch = text[text.index("#else"):]
    constants = {name: int(value, 0)
                 for name, value in re.findall(r"\b([A-Z]\w+)\s*=\s*(-?(?:0x)?[0-9A-Fa-f]+)\b",
                                               c_branch)}
    invalid = re.search(r"#define\s+InvalidFileHandle\s+\(\(FileHandle\)\(intptr_t\)(-?\d+)\)",
                        text)
    constants["InvalidFileHandle"] = int(invalid.group(1))
    return names, constants


def gas_include():
    text = (INCLUDE / "cotter_gas.inc").read_text()
    names = set(re.findall(r"^\s*\.(?:extern|globl)\s+(\w+)\s*$", text, re.M))
    constants = {name: int(value, 0)
                 for name, value in re.findall(r"^\s*\.equ\s+(\w+),\s*(-?\w+)\s*$", text, re.M)}
    return names, constants


def nasm_include():
    text = (INCLUDE / "cotter_nasm.inc").read_text()
    names = set(re.findall(r"^\s*(?:extern|global)\s+(\w+)\s*$", text, re.M))
    constants = {name: int(value, 0)
                 for name, value in re.findall(r"^\s*(\w+)\s+equ\s+(-?\w+)\s*$", text, re.M)}
    return names, constants


def table_routines():
    return set(re.findall(r"^INTERFACE_ROUTINE\s+(\w+),", TABLE.read_text(), re.M))


def archive_symbols():
    """The global symbols that the build's archive defines."""
    listing = subprocess.run([os.environ.get("NM", "nm"), "--defined-only", "-g",
                              os.environ["ARCHIVE"]],
                             capture_output=True, text=True, check=True).stdout
    return {match.group(1) for match in re.finditer(r"^[0-9a-f]+ [A-Z] (\S+)$", listing, re.M)}


def strong_archive_symbols():
    """The global symbols that the build's archive defines and that a program's own
    definition would meet at the link: not the weak ones, which give way (such as the
    type descriptions that the sanitizers' compiler adds)."""
    listing = subprocess.run([os.environ.get("NM", "nm"), "--defined-only", "-g",
                              os.environ["ARCHIVE"]],
                             capture_output=True, text=True, check=True).stdout
    return {match.group(1)
            for match in re.finditer(r"^[0-9a-f]+ [ABCDGRST] (\S+)$", listing, re.M)}


def undefined_symbols(object_file):
    listing = subprocess.run([os.environ.get("NM", "nm"), "--undefined-only", object_file],
                             capture_output=True, text=True, check=True).stdout
    return {match.group(1) for match in re.finditer(r"^\s+U (\S+)$", listing, re.M)}


def assembled(command, source, suffix, folder):
    """The object that the command makes of the source, in the folder."""
    source_file = Path(folder) / f"uses{suffix}"
    source_file.write_text(source)
    object_file = Path(folder) / "uses.o"
    result = subprocess.run([*command, "-o", str(object_file), str(source_file)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)}:\n{result.stdout}{result.stderr}")
    return object_file


class IncludeFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.c_names, cls.c_constants = c_header()
        cls.gas_names, cls.gas_constants = gas_include()
        cls.nasm_names, cls.nasm_constants = nasm_include()

    def test_the_header_declares_the_whole_interface(self):
        self.assertGreater(len(self.c_names), len(LISTINGS) + len(PROGRAM_ROUTINES))
        library = self.c_names - PROGRAM_ROUTINES - {"NoNameMarker"}
        self.assertEqual(sorted(library), sorted(table_routines() | LISTINGS))

    def test_each_include_file_declares_what_the_header_declares(self):
        for file, names in [("cotter_gas.inc", self.gas_names),
                            ("cotter_nasm.inc", self.nasm_names)]:
            with self.subTest(file=file):
                self.assertEqual(sorted(names - self.c_names), [], "not in cotter.h")
                self.assertEqual(sorted(self.c_names - names), [], "missing")

    def test_each_include_file_gives_the_header_constants(self):
        self.assertIn("ScanF12", self.c_constants)
        self.assertIn("AnswerYes", self.c_constants)
        for file, constants in [("cotter_gas.inc", self.gas_constants),
                                ("cotter_nasm.inc", self.nasm_constants)]:
            with self.subTest(file=file):
                self.assertEqual(constants, self.c_constants)

    def test_each_include_file_assembles_with_every_name_and_constant(self):
        wide = os.environ["NASM_FORMAT"] == "elf64"
        routines = sorted(self.c_names - PROGRAM_ROUTINES)
        gas_word, nasm_word = (".quad", "dq") if wide else (".long", "dd")
        gas = "#include <cotter/cotter_gas.inc>\n  .data\n" + "".join(
            f"  {gas_word} {name}\n" for name in routines) + "".join(
            f"  .long {name}\n" for name in sorted(self.gas_constants))
        nasm = '%include "cotter/cotter_nasm.inc"\nsection .data\n' + "".join(
            f"  {nasm_word} {name}\n" for name in routines) + "".join(
            f"  dd {name}\n" for name in sorted(self.nasm_constants))
        include = str(ROOT / "library" / "include")
        compiler = [os.environ["C_COMPILER"], *os.environ.get("C_COMPILER_FLAGS", "").split(),
                    "-c", "-Werror", f"-I{include}"]
        nasm_command = [os.environ.get("NASM", "nasm"), "-Werror", "-f",
                        os.environ["NASM_FORMAT"], f"-I{include}/"]
        for file, command, source, suffix in [("cotter_gas.inc", compiler, gas, ".S"),
                                              ("cotter_nasm.inc", nasm_command, nasm, ".asm")]:
            with self.subTest(file=file), tempfile.TemporaryDirectory() as folder:
                undefined = undefined_symbols(assembled(command, source, suffix, folder))
                self.assertEqual(sorted(set(routines) - undefined), [])

    def test_the_archive_defines_every_declared_routine_by_its_plain_name(self):
        defined = archive_symbols()
        self.assertIn("cotter_PutText", defined)
        self.assertEqual(sorted(self.c_names - PROGRAM_ROUTINES - defined), [])

    def test_the_archive_defines_no_name_that_a_program_might_take(self):
        # Its own names, the C++ names in its namespace (_ZN6cotter, local statics
        # _ZZN6cotter and their guards _ZGVZN6cotter, with mingw's i386 underscore in
        # front), names reserved to the compiler (__, and the type information of
        # function types, _ZTIF and _ZTSF, weak, which the sanitizers' checks of calls
        # through pointers give every routine), the pointers through which mingw-w64's
        # x86-64 compiler reaches data of other objects (.refptr.name, which no program can
        # name), and the start of a program: main (_main on i386 Windows) and ProgramStart.
        own = re.compile(r"^(cotter_|_?_Z(?:GV)?Z?N6cotter|__|_ZT[IS]F|\.refptr\.(?:cotter_|__))")
        starts = {"main", "_main", "ProgramStart"}
        foreign = {symbol for symbol in strong_archive_symbols() if not own.match(symbol)
                   and symbol not in self.c_names and symbol not in starts}
        self.assertEqual(sorted(foreign), [])


if __name__ == "__main__":
    unittest.main()
