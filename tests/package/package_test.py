"""The library as a user's project takes it in, on one build: installed into a prefix
of its own (then moved elsewhere) and found with find_package, and with pkg-config;
taken in from its sources by add_subdirectory or FetchContent (a folder, or a zip file
with its hash), with no test, benchmark or third-party target of its own in the
project's build, nor any target outside its namespace; and turned away, in words that
name the reason, by a project of another system or width, or one with no compiler.
The programs are built and run (under Wine for Windows), and their output checked."""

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
# The way from the sources that this build tries: add_subdirectory, fetch_folder or
# fetch_zip (each build one, so that the library is compiled once more per build).
IN_TREE_WAY = os.environ["IN_TREE_WAY"]
C_COMPILER = os.environ["C_COMPILER"]
C_COMPILER_FLAGS = os.environ.get("C_COMPILER_FLAGS", "").split()
WINE_RUN = os.environ.get("WINE_RUN")
CONSUMER = Path(__file__).resolve().parent / "consumer"
JOBS = str(min(6, os.cpu_count() or 1))
CONSUMER_TARGETS = {"library", "platform", "gtest", "sum", "greet"}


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


def run_program(path, given=b""):
    return subprocess.run(([WINE_RUN] if WINE_RUN else []) + [str(path)], input=given,
                          capture_output=True, timeout=60)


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


class ProgramsCheck:
    """What every way must give: the two programs, built, and their runs."""

    def check_programs(self, build):
        summed = run_program(program(build, "sum"), b"3\n5\n-1\n")
        self.assertEqual((summed.stdout, summed.returncode), (b"sum: +7\r\n", 3))
        greeted = run_program(program(build, "greet"))
        self.assertEqual((greeted.stdout, greeted.returncode), (b"greet: -42\r\n", 0))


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

    def test_find_package_builds_and_runs_programs(self):
        build = Path(self.folder.name) / "find-package"
        configured = configure(build, f"-DCMAKE_PREFIX_PATH={self.prefix}")
        self.assertEqual(configured.returncode, 0, configured.stderr.decode())
        checked([CMAKE, "--build", build, "--parallel", JOBS])
        self.check_programs(build)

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

    def test_pkg_config_gives_what_a_compiler_needs(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("no pkg-config")
        flags = checked(["pkg-config", "--cflags", "--libs", "cotter"], env={
            **os.environ, "PKG_CONFIG_LIBDIR": str(self.prefix / "lib" / "pkgconfig")})
        self.assertIn(str(self.prefix), flags.stdout.decode())
        built = program(Path(self.folder.name), "sum-by-pkg-config")
        checked([C_COMPILER, *C_COMPILER_FLAGS, CONSUMER / "sum.c", '-DGREETING="sum"',
                 "-o", built, *flags.stdout.decode().split()])
        summed = run_program(built, b"10\n-20\n")
        self.assertEqual((summed.stdout, summed.returncode), (b"sum: -10\r\n", 2))

    def test_a_project_of_another_build_is_told_what_the_install_is_for(self):
        build = Path(self.folder.name) / "other-build"
        configured = configure(build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
                               toolchain=OTHER_TOOLCHAIN)
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn(f"built for {BUILT_FOR}, but this project builds for {OTHER_BUILDS_FOR}",
                      words(configured.stderr))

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
    def test_library_from_its_sources_brings_its_own_targets_alone(self):
        with tempfile.TemporaryDirectory(prefix="cotter-sources-") as name:
            root = Path(name)
            sources = source_copy(root / "cotter")
            options = [f"-DCOTTER_WAY={IN_TREE_WAY}", f"-DCOTTER_SOURCE_DIR={sources}",
                       # The project's own tests need GoogleTest; a user's build does not.
                       "-DGOOGLETEST_SOURCE_DIR=/nonexistent/googletest"]
            if IN_TREE_WAY == "fetch_zip":
                zip_file = root / "cotter.zip"
                checked([CMAKE, "-E", "tar", "cf", zip_file, "--format=zip", "cotter"], cwd=root)
                digest = hashlib.sha256(zip_file.read_bytes()).hexdigest()
                options += [f"-DCOTTER_ZIP={zip_file.as_uri()}", f"-DCOTTER_ZIP_SHA256={digest}"]
                shutil.rmtree(sources)
            build = root / "build"
            configured = configure(build, *options)
            self.assertEqual(configured.returncode, 0, configured.stderr.decode())
            targets = set((build / "targets.txt").read_text().split())
            self.assertTrue(CONSUMER_TARGETS <= targets, targets)
            foreign = {target for target in targets - CONSUMER_TARGETS
                       if target != "cotter" and not target.startswith("cotter_")}
            self.assertEqual(foreign, set())
            tests = checked(["ctest", "--test-dir", build, "-N"])
            self.assertIn(b"Total Tests: 0", tests.stdout)
            self.assertFalse((build / "CPackConfig.cmake").exists())
            checked([CMAKE, "--build", build, "--parallel", JOBS])
            self.check_programs(build)


if __name__ == "__main__":
    unittest.main()
