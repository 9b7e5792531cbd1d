"""The library as a user's project takes it in, on one build: installed into a prefix
of its own (then moved elsewhere) and found with find_package (with the toolchain file
that the install carries, for the builds that the machine's own compilers do not
make), and with pkg-config; taken in from its sources by add_subdirectory or
FetchContent (a folder, or a zip file with its hash; for Windows with a toolchain file
of the user's that names only the system and the compilers), with no test, benchmark
or third-party target of its own in the project's build, nor any target outside its
namespace; and turned away, in words that name the reason and the fix, by a project of
another system or width, one whose C and C++ compilers differ, or one with no
compiler; a program that defines both main and EntryRoutine is told so by its link;
and the library's own toolchain files name a missing compiler or 32-bit library.
The programs are built and run (under Wine for Windows), and their output checked: the
C library beside the library, C++17 with its standard library and exceptions, a
program that begins in main, one without a C runtime."""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE_DIRECTORY = Path(os.environ["SOURCE_DIRECTORY"])
BUILD_DIRECTORY = Path(os.environ["BUILD_DIRECTORY"])
CMAKE = os.environ.get("CMAKE", "cmake")
# The toolchain of this build (none for the machine's own compilers), and one of a
# build of another system or width.
TOOLCHAIN = os.environ.get("TOOLCHAIN", "")
OTHER_TOOLCHAIN = os.environ.get("OTHER_TOOLCHAIN", "")
# What this build is, as the package files say it: "64-bit Linux", "32-bit Windows".
BUILT_FOR = os.environ["BUILT_FOR"]
OTHER_BUILDS_FOR = os.environ["OTHER_BUILDS_FOR"]
# The ways from the sources that this build tries: add_subdirectory, fetch_folder or
# fetch_zip (each build one or two, so that the library is compiled once more a way).
IN_TREE_WAYS = os.environ["IN_TREE_WAYS"].split()
C_COMPILER = os.environ["C_COMPILER"]
C_COMPILER_FLAGS = os.environ.get("C_COMPILER_FLAGS", "").split()
WINE_RUN = os.environ.get("WINE_RUN")
CONSUMER = Path(__file__).resolve().parent / "consumer"
JOBS = str(min(6, os.cpu_count() or 1))
CONSUMER_TARGETS = {"library", "platform", "gtest", "sum", "greet", "beside-printf", "everyday",
                    "own-main", "bare", "bare-static", "both-starts"}
CXX_TARGETS = {"everyday", "bare-static"}
ON_WINDOWS = WINE_RUN is not None
OBJDUMP = shutil.which(os.environ["OBJDUMP"]) if ON_WINDOWS else None
# Each other build whose project this install turns away: its toolchain (empty: this
# machine's own compilers) and what it builds for; on Windows the other width's too.
OTHER_BUILDS = [(OTHER_TOOLCHAIN, OTHER_BUILDS_FOR)]
if os.environ.get("OTHER_WINDOWS_TOOLCHAIN"):
    OTHER_BUILDS.append((os.environ["OTHER_WINDOWS_TOOLCHAIN"],
                         os.environ["OTHER_WINDOWS_BUILDS_FOR"]))


def run(command, **options):
    return subprocess.run([str(part) for part in command], capture_output=True,
                          timeout=600, **options)


def checked(command, **options):
    result = run(command, **options)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed:\n"
                             f"{result.stdout.decode(errors='replace')}"
                             f"{result.stderr.decode(errors='replace')}")
    return result


def toolchain_options(toolchain):
    return [f"-DCMAKE_TOOLCHAIN_FILE={toolchain}"] if toolchain else []


def configure(build, *options, toolchain=TOOLCHAIN, source=CONSUMER):
    return run([CMAKE, "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                *toolchain_options(toolchain), *options])


def program(build, name):
    suffix = ".exe" if WINE_RUN else ""
    return Path(build) / f"{name}{suffix}"


def run_program(path, given=b"", arguments=()):
    return subprocess.run(([WINE_RUN] if WINE_RUN else []) + [str(path), *arguments],
                          input=given, capture_output=True, timeout=60)


def imports(path):
    """The DLLs that a Windows program imports, upper-cased."""
    listing = checked([OBJDUMP, "-p", path]).stdout.decode()
    return {name.upper() for name in re.findall(r"DLL Name: (\S+)", listing)}


# A minimal toolchain file of a user's own for Windows: the system and the compilers,
# no processor, no search paths; with both compilers or with the C compiler alone.
MINGW = os.environ.get("MINGW_TARGET", "i686-w64-mingw32")  # the build's compilers' target
MINIMAL_WINDOWS_TOOLCHAINS = {
    "C and C++": "set(CMAKE_SYSTEM_NAME Windows)\n"
                 f"set(CMAKE_C_COMPILER {MINGW}-gcc)\n"
                 f"set(CMAKE_CXX_COMPILER {MINGW}-g++)\n",
    "C alone": f"set(CMAKE_SYSTEM_NAME Windows)\nset(CMAKE_C_COMPILER {MINGW}-gcc)\n",
}


def words(text):
    """The text with every run of blanks and line ends as one blank: CMake wraps its
    messages."""
    return re.sub(r"\s+", " ", text.decode(errors="replace"))


def source_copy(destination):
    """A copy of the library's sources as a user would take them: the files of the
    repository, without any build."""
    listing = run(["git", "-C", SOURCE_DIRECTORY, "ls-files", "-z", "--cached", "--others",
                   "--exclude-standard"])
    if listing.returncode == 0:
        names = [name for name in listing.stdout.decode().split("\0") if name]
    else:
        names = [str(path.relative_to(SOURCE_DIRECTORY))
                 for path in SOURCE_DIRECTORY.rglob("*") if path.is_file()
                 and path.relative_to(SOURCE_DIRECTORY).parts[0] not in ("build", ".git")]
    for name in names:
        if (SOURCE_DIRECTORY / name).is_file():
            target = destination / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(SOURCE_DIRECTORY / name, target)
    return destination


def lines(output):
    """The lines of an output, whatever their ends (printf ends them with LF on Linux, with
    CR LF on Windows), in sorted order: what they say, whatever the order of the writers."""
    return sorted(output.replace(b"\r\n", b"\n").decode(errors="replace").splitlines())


class ProgramsCheck:
    """What every way must give: the programs, built, and their runs, the same on every
    build."""

    def check_programs(self, build, cxx=True):
        summed = run_program(program(build, "sum"), b"3\n5\n-1\n")
        self.assertEqual((summed.stdout, summed.returncode), (b"sum: +7\r\n", 3))
        greeted = run_program(program(build, "greet"))
        self.assertEqual((greeted.stdout, greeted.returncode), (b"greet: -42\r\n", 0))
        # The order of printf's lines beside the library's is the output path's to keep:
        # here what each writes.
        beside = run_program(program(build, "beside-printf"))
        self.assertEqual((lines(beside.stdout), beside.returncode),
                         (["library: +42", "printf: forty-two", "puts: done"], 0))
        if cxx:
            everyday = run_program(program(build, "everyday"))
            self.assertEqual((everyday.stdout, everyday.returncode), (
                b"vector: one two three!\r\nvirtual: square with 4 corners\r\n"
                b"static local: 42\r\nexception: thrown and caught\r\n", 0))
            bare_static = run_program(program(build, "bare-static"))
            self.assertEqual((bare_static.stdout, bare_static.returncode),
                             (b"bare C++: +42\r\n", 6))
        own = run_program(program(build, "own-main"), arguments=["one", "two"])
        self.assertEqual((own.stdout, own.returncode),
                         (b"main: 3 arguments, the last two, the tail < one two>\r\n", 7))
        bare = run_program(program(build, "bare"))
        self.assertEqual((bare.stdout, bare.returncode), (b"bare: -42\r\n", 5))
        if ON_WINDOWS:
            for bare_program in ["bare", "bare-static"] if cxx else ["bare"]:
                self.assertEqual(imports(program(build, bare_program)), {"KERNEL32.DLL"})
            self.assertIn("MSVCRT.DLL", imports(program(build, "beside-printf")))

    def check_both_starts_are_named(self, build):
        built = run([CMAKE, "--build", build, "--target", "both-starts"])
        self.assertNotEqual(built.returncode, 0)
        self.assertIn("this program defines both main and EntryRoutine, and a program begins "
                      "in one of them: remove or rename the other one",
                      words(built.stdout + built.stderr))


class InstalledPackageTest(unittest.TestCase, ProgramsCheck):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="cotter-package-")
        root = Path(cls.folder.name)
        # Installed in one place and used from another: nothing in it may name the first.
        checked([CMAKE, "--install", BUILD_DIRECTORY, "--prefix", root / "installed"])
        cls.prefix = root / "moved"
        (root / "installed").rename(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def installed_toolchain(self):
        """The toolchain file that the install carries, or, for a build that the machine's
        own compilers make, none."""
        carried = self.prefix / "lib" / "cmake" / "cotter" / "toolchain.cmake"
        self.assertEqual(carried.exists(), bool(TOOLCHAIN))
        return str(carried) if TOOLCHAIN else ""

    def test_find_package_builds_and_runs_programs(self):
        build = Path(self.folder.name) / "find-package"
        configured = configure(build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
                               toolchain=self.installed_toolchain())
        self.assertEqual(configured.returncode, 0, configured.stderr.decode())
        built = checked([CMAKE, "--build", build, "--parallel", JOBS])
        # 32-bit assembly that names its data by address links without text relocations.
        self.assertNotIn(b"TEXTREL", built.stdout + built.stderr)
        self.check_programs(build)
        self.check_both_starts_are_named(build)

    def test_the_include_files_for_assembly_lie_beside_the_headers(self):
        installed = self.prefix / "include" / "cotter"
        for name in ["cotter.h", "cotter.hpp", "cotter_gas.inc", "cotter_nasm.inc"]:
            with self.subTest(name=name):
                source = SOURCE_DIRECTORY / "library" / "include" / "cotter" / name
                self.assertEqual((installed / name).read_bytes(), source.read_bytes())

    def test_versions_of_the_same_major_number_are_found(self):
        for request, found in [("1.0", True), ("1", True), ("1.99", False), ("2.0", False)]:
            with self.subTest(request=request):
                source = Path(self.folder.name) / f"request-{request}"
                source.mkdir()
                (source / "CMakeLists.txt").write_text(
                    "cmake_minimum_required(VERSION 3.25)\nproject(request LANGUAGES C)\n"
                    f"find_package(cotter {request} REQUIRED)\n")
                configured = configure(source / "build", f"-DCMAKE_PREFIX_PATH={self.prefix}",
                                       source=source)
                self.assertEqual(configured.returncode == 0, found, words(configured.stderr))

    def pkg_config_flags(self, package):
        flags = checked(["pkg-config", "--cflags", "--libs", package], env={
            **os.environ, "PKG_CONFIG_LIBDIR": str(self.prefix / "lib" / "pkgconfig")})
        self.assertIn(str(self.prefix), flags.stdout.decode())
        return flags.stdout.decode().split()

    def test_pkg_config_gives_what_a_compiler_needs(self):
        """The compiler alone, with no flag of the build's: pkg-config's name them all."""
        if shutil.which("pkg-config") is None:
            self.skipTest("no pkg-config")
        cases = [  # package, source, its arguments, input, output, exit code
            ("cotter", "sum.c", ['-DGREETING="sum"'], b"10\n-20\n", b"sum: -10\r\n", 2),
            ("cotter", f"greet_{'x86_64' if '64' in BUILT_FOR else 'i386'}.S", [], b"",
             b"greet: -42\r\n", 0),
            ("cotter", "own_main.c", [], b"", b"main: 1 arguments, the last none, the tail <>\r\n",
             7),
            ("cotter-no-c-runtime", "bare.c", [], b"", b"bare: -42\r\n", 5)]
        for package, source, arguments, given, output, code in cases:
            with self.subTest(package=package, source=source):
                built = program(Path(self.folder.name), f"{package}-{Path(source).stem}")
                compiled = checked([C_COMPILER, CONSUMER / source, *arguments, "-o", built,
                                    *self.pkg_config_flags(package)])
                self.assertNotIn(b"warning", compiled.stderr)
                ran = run_program(built, given)
                self.assertEqual((ran.stdout, ran.returncode), (output, code))
        both = run([C_COMPILER, CONSUMER / "both_starts.c", "-o",
                    program(Path(self.folder.name), "both-starts"),
                    *self.pkg_config_flags("cotter")])
        self.assertNotEqual(both.returncode, 0)
        self.assertIn("defines both main and EntryRoutine", words(both.stderr))

    def test_a_project_of_another_build_is_told_what_the_install_is_for(self):
        for number, (toolchain, builds_for) in enumerate(OTHER_BUILDS):
            with self.subTest(builds_for=builds_for):
                build = Path(self.folder.name) / f"other-build-{number}"
                configured = configure(build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
                                       toolchain=toolchain)
                self.assertNotEqual(configured.returncode, 0)
                told = words(configured.stderr)
                self.assertIn(f"built for {BUILT_FOR}, but this project builds for "
                              f"{builds_for}: configure the project with ", told)
                if TOOLCHAIN:
                    self.assertIn("-DCMAKE_TOOLCHAIN_FILE=" +
                                  str(self.prefix / "lib" / "cmake" / "cotter" /
                                      "toolchain.cmake"), told)

    def test_a_project_without_a_compiler_is_told_to_enable_one(self):
        source = Path(self.folder.name) / "no-language"
        source.mkdir()
        (source / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.25)\nproject(no-language NONE)\n"
            "find_package(cotter REQUIRED)\n")
        configured = configure(source / "build", f"-DCMAKE_PREFIX_PATH={self.prefix}",
                               source=source)
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn("enable C or CXX", words(configured.stderr))


class FromSourcesTest(unittest.TestCase, ProgramsCheck):
    def take_in(self, root, way, toolchain=TOOLCHAIN, options=()):
        """The consumer, configured with the library taken in from a copy of its sources
        in the given way: the configure's outcome and its build folder."""
        sources = source_copy(root / "cotter")
        options = [f"-DCOTTER_WAY={way}", f"-DCOTTER_SOURCE_DIR={sources}",
                   # The project's own tests need GoogleTest; a user's build does not.
                   "-DGOOGLETEST_SOURCE_DIR=/nonexistent/googletest", *options]
        if way == "fetch_zip":
            zip_file = root / "cotter.zip"
            checked([CMAKE, "-E", "tar", "cf", zip_file, "--format=zip", "cotter"], cwd=root)
            digest = hashlib.sha256(zip_file.read_bytes()).hexdigest()
            options += [f"-DCOTTER_ZIP={zip_file.as_uri()}", f"-DCOTTER_ZIP_SHA256={digest}"]
            shutil.rmtree(sources)
        build = root / "build"
        return configure(build, *options, toolchain=toolchain), build

    def ways(self):
        """Each way of this build, with the toolchain file it is tried with and whether
        the consumer has C++: on Windows one of a user's own, which names only the system
        and the compilers (for FetchContent the C compiler alone)."""
        for way in IN_TREE_WAYS:
            if not ON_WINDOWS:
                yield way, TOOLCHAIN, True
            else:
                names = "C alone" if way.startswith("fetch") else "C and C++"
                yield way, MINIMAL_WINDOWS_TOOLCHAINS[names], names == "C and C++"

    def test_library_from_its_sources_brings_its_own_targets_alone(self):
        for way, toolchain, cxx in self.ways():
            with self.subTest(way=way), \
                    tempfile.TemporaryDirectory(prefix="cotter-sources-") as name:
                root = Path(name)
                if toolchain.startswith("set("):
                    (root / "toolchain.cmake").write_text(toolchain)
                    toolchain = str(root / "toolchain.cmake")
                configured, build = self.take_in(root, way, toolchain,
                                                 [f"-DCONSUMER_CXX={'ON' if cxx else 'OFF'}"])
                self.assertEqual(configured.returncode, 0, configured.stderr.decode())
                targets = set((build / "targets.txt").read_text().split())
                expected = CONSUMER_TARGETS if cxx else CONSUMER_TARGETS - CXX_TARGETS
                self.assertTrue(expected <= targets, targets)
                foreign = {target for target in targets - CONSUMER_TARGETS
                           if target != "cotter" and not target.startswith("cotter_")}
                self.assertEqual(foreign, set())
                tests = checked(["ctest", "--test-dir", build, "-N"])
                self.assertIn(b"Total Tests: 0", tests.stdout)
                self.assertFalse((build / "CPackConfig.cmake").exists())
                checked([CMAKE, "--build", build, "--parallel", JOBS])
                self.check_programs(build, cxx)
                self.check_both_starts_are_named(build)

    @unittest.skipUnless(BUILT_FOR == "64-bit Linux",
                         "the 64-bit build tries 32-bit C beside its 64-bit C++; a C++ compiler "
                         "of another system beside a cross C compiler fails CMake's own test")
    def test_c_and_cxx_compilers_of_two_widths_are_named(self):
        """A project whose C++ compiler makes code of another width than its C compiler:
        -m32 given to the C compiler alone."""
        with tempfile.TemporaryDirectory(prefix="cotter-sources-") as name:
            configured, _ = self.take_in(Path(name), "add_subdirectory", "",
                                         ["-DCONSUMER_CXX=ON", "-DCMAKE_C_FLAGS=-m32"])
            self.assertNotEqual(configured.returncode, 0)
            self.assertIn("cotter's C and C++ are compiled for one system", words(configured.stderr))
            self.assertIn("Name the C++ compiler of the same toolchain (CMAKE_CXX_COMPILER) and "
                          "give it the same flags (CMAKE_CXX_FLAGS)", words(configured.stderr))

    @unittest.skipUnless(BUILT_FOR == "64-bit Linux",
                         "a 64-bit machine's compilers, told -m32 by the project's flags")
    def test_32_bit_flags_of_a_project_reach_the_librarys_assembly_too(self):
        """A project that makes 32-bit code by its C and C++ flags alone, with no
        toolchain file: its assembler is told nothing, and the library's i386 sources
        are assembled for 32 bits all the same. (The project's own assembly, greet, is
        its own to give -m32.)"""
        with tempfile.TemporaryDirectory(prefix="cotter-sources-") as name:
            configured, build = self.take_in(Path(name), "add_subdirectory", "",
                                             ["-DCONSUMER_CXX=ON", "-DCMAKE_C_FLAGS=-m32",
                                              "-DCMAKE_CXX_FLAGS=-m32"])
            self.assertEqual(configured.returncode, 0, configured.stderr.decode())
            checked([CMAKE, "--build", build, "--parallel", JOBS, "--target", "sum",
                     "everyday"])
            self.assertEqual(program(build, "sum").read_bytes()[4], 1)  # ELFCLASS32
            summed = run_program(program(build, "sum"), b"3\n5\n-1\n")
            self.assertEqual((summed.stdout, summed.returncode), (b"sum: +7\r\n", 3))
            self.assertEqual(run_program(program(build, "everyday")).returncode, 0)


@unittest.skipUnless(BUILT_FOR == "64-bit Linux",
                     "the option is the same for every build; the 64-bit build tries it")
class LibraryOnlyTest(unittest.TestCase):
    def test_the_library_alone_builds_and_installs_without_tests_or_googletest(self):
        """What the presets <build>-library give: the library and its install, and none of
        the project's programs, tests, examples or third-party code."""
        with tempfile.TemporaryDirectory(prefix="cotter-library-") as name:
            root = Path(name)
            build = root / "build"
            checked([CMAKE, "-S", SOURCE_DIRECTORY, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     "-DCOTTER_LIBRARY_ONLY=ON",
                     # Were GoogleTest looked for, it would not be found.
                     "-DGOOGLETEST_SOURCE_DIR=/nonexistent/googletest"])
            checked([CMAKE, "--build", build, "--parallel", JOBS])
            for folder in ("tests", "examples", "app", "bench"):
                self.assertFalse((build / folder).exists(), folder)
            checked([CMAKE, "--install", build, "--prefix", root / "installed"])
            for installed in ("lib/libcotter.a", "lib/cotter/program.ld",
                              "lib/cmake/cotter/cotterConfig.cmake", "lib/pkgconfig/cotter.pc",
                              "include/cotter/cotter.h"):
                self.assertTrue((root / "installed" / installed).is_file(), installed)


# A compiler as it is on a machine without its 32-bit libraries: asked where a file is,
# it names the bare file, as gcc does when it has none.
COMPILER_WITHOUT_32_BIT_LIBRARIES = """#!/bin/sh
for argument; do
  case $argument in -print-file-name=*) echo "${argument#-print-file-name=}";; esac
done
"""


class ToolchainTest(unittest.TestCase):
    """The library's own toolchain files name a missing compiler, or missing 32-bit
    libraries, before CMake's test of the compiler fails on them."""

    def test_a_missing_compiler_or_library_is_named(self):
        cases = [
            ("toolchain-windows-x86.cmake", "nothing",
             "i686-w64-mingw32-gcc-posix was not found: the windows-x86 build needs the mingw-w64 "
             "compilers for 32-bit Windows"),
            ("toolchain-windows-x64.cmake", "nothing",
             "x86_64-w64-mingw32-gcc-posix was not found: the windows-x64 build needs the "
             "mingw-w64 compilers for 64-bit Windows"),
            ("toolchain-linux-x86.cmake", "nothing",
             "gcc was not found: the linux-x86 build needs gcc and g++ with their 32-bit libraries"),
            ("toolchain-linux-x86.cmake", "compilers without 32-bit libraries",
             "gcc cannot link 32-bit programs on this machine: its 32-bit libraries are missing "
             "(on Debian: apt-get install gcc-multilib)")]
        for toolchain, path_holds, message in cases:
            with self.subTest(toolchain=toolchain, path_holds=path_holds), \
                    tempfile.TemporaryDirectory(prefix="cotter-toolchain-") as name:
                folder = Path(name)
                tools = folder / "tools"
                tools.mkdir()
                if path_holds != "nothing":
                    for compiler in ("gcc", "g++"):
                        (tools / compiler).write_text(COMPILER_WITHOUT_32_BIT_LIBRARIES)
                        (tools / compiler).chmod(0o755)
                configured = run([shutil.which(CMAKE) or CMAKE, "-S", CONSUMER, "-B",
                                  folder / "build",
                                  f"-DCMAKE_TOOLCHAIN_FILE={SOURCE_DIRECTORY / 'cmake' / toolchain}"],
                                 env={**os.environ, "PATH": str(tools)})
                self.assertNotEqual(configured.returncode, 0)
                self.assertIn(message, words(configured.stderr))


if __name__ == "__main__":
    unittest.main()
