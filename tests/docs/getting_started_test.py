"""The commands of docs/getting-started.md and of the README, run as written. Each
fenced block marked `sh BUILD` runs in a folder of its own that holds the programs the pages show (the
README's hello.c, the page's assembly sources and CMakeLists.txt), with a home folder
that holds an install of each build made from its build tree (~/cotter-BUILD) and the
linux-x64 kit unpacked; the program it builds must answer a number with its double.
A block of a build whose tree is not there is skipped, with the reason."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE_DIRECTORY = Path(os.environ["SOURCE_DIRECTORY"])
BUILD_DIRECTORY = Path(os.environ["BUILD_DIRECTORY"])
PAGE = SOURCE_DIRECTORY / "docs/getting-started.md"
README = SOURCE_DIRECTORY / "README.md"
BUILDS = ("linux-x64", "linux-x86", "windows-x86", "windows-x64")
KIT = "cotter-1.0.0-linux-x64"
ANSWER = "Twice that is +42"
BLOCK_SECONDS = 180

FENCED_BLOCK = re.compile(r"^```([^\n`]*)\n(.*?)^```\s*$", re.M | re.S)
# The first line of a program names its file: "// hello.c: …", "; hello_i386.asm: …".
NAMED_SOURCE = re.compile(r"^(?://|;|#)\s*([\w-]+\.(?:c|cpp|S|asm)):")


def fenced_blocks(text):
    """Each fenced block as (info string, body)."""
    return [(info.strip(), body) for info, body in FENCED_BLOCK.findall(text)]


def command_blocks(text):
    """The blocks to run: (build, commands) of each block marked `sh BUILD`."""
    blocks = []
    for info, body in fenced_blocks(text):
        words = info.split()
        if words[:1] == ["sh"] and words[1:] != ["from-sources"]:
            blocks.append((" ".join(words[1:]), body))
    return blocks


def sources(*texts):
    """The files that the pages show: {name: text}."""
    found = {}
    for text in texts:
        for info, body in fenced_blocks(text):
            match = NAMED_SOURCE.match(body)
            if match and not info.startswith("sh"):
                found[match.group(1)] = body
            elif info == "cmake" and "project(" in body:
                found["CMakeLists.txt"] = body
    return found


def input_for(commands):
    """hello.c asks for a name and a number; the assembly programs for the number."""
    return "21\n" if re.search(r"\.(asm|S)\b", commands) else "Ada\n21\n"


def build_tree(build):
    return BUILD_DIRECTORY if build == "linux-x64" else SOURCE_DIRECTORY / "build" / build


def wine_environment(tree):
    """What wine-run gives a program: the build's own prefix, made ready, no display."""
    subprocess.run([str(tree / "wine-run"), "--prepare"], check=True, timeout=300)
    prefix = re.search(r"^export WINEPREFIX='([^']+)'", (tree / "wine-run").read_text(), re.M)
    return {"WINEPREFIX": prefix.group(1), "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}


class ParsingTest(unittest.TestCase):
    PAGE_TEXT = (
        "```sh linux-x64\nmake hello\n./hello\n```\n"
        "```sh from-sources\nscripts/make-kits\n```\n"
        "```nasm\n; hello_i386.asm: a number\nret\n```\n"
        "```cmake\nproject(hello)\n```\n"
        "```cmake\ninclude(FetchContent)\n```\n")

    def test_only_the_blocks_marked_with_a_build_are_run(self):
        self.assertEqual(command_blocks(self.PAGE_TEXT), [("linux-x64", "make hello\n./hello\n")])

    def test_the_sources_are_named_by_their_first_line(self):
        self.assertEqual(sorted(sources(self.PAGE_TEXT)), ["CMakeLists.txt", "hello_i386.asm"])


class GettingStartedTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="getting-started-")
        root = Path(cls.scratch.name)
        cls.home = root / "home"
        cls.home.mkdir()
        cls.folders = root
        page, readme = PAGE.read_text(), README.read_text()
        cls.blocks = command_blocks(readme) + command_blocks(page)
        cls.sources = sources(readme, page)
        cls.missing = {}
        cls.environments = {}
        for build in sorted({build for build, _ in cls.blocks}):
            tree = build_tree(build)
            if not (tree / "library/libcotter.a").exists():
                cls.missing[build] = f"{build} is not built (no {tree}/library/libcotter.a)"
                continue
            subprocess.run(["cmake", "--install", str(tree), "--prefix",
                            str(cls.home / f"cotter-{build}")],
                           check=True, capture_output=True, timeout=120)
            cls.environments[build] = wine_environment(tree) if build.startswith("windows") else {}
        kits = root / "kits"
        subprocess.run(["cmake", f"-DKIT_FOLDER={kits}", "-P",
                        str(BUILD_DIRECTORY / "make-kit.cmake")],
                       check=True, capture_output=True, timeout=120)
        shutil.unpack_archive(kits / f"{KIT}.zip", cls.home)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_the_page_shows_commands_for_every_build_and_its_programs(self):
        self.assertEqual({build for build, _ in self.blocks}, set(BUILDS))
        for name in ("hello.c", "hello_x86_64.asm", "hello_i386.asm", "hello_x86_64.S",
                     "CMakeLists.txt"):
            self.assertIn(name, self.sources)

    def test_every_block_of_commands_runs_as_written(self):
        for number, (build, commands) in enumerate(self.blocks, 1):
            with self.subTest(block=number, build=build, commands=commands.splitlines()[0]):
                if build not in BUILDS:
                    self.fail(f"block {number} names no build: sh {build}")
                if build in self.missing:
                    self.skipTest(self.missing[build])
                folder = self.folders / f"block-{number}"
                folder.mkdir()
                for name, text in self.sources.items():
                    (folder / name).write_text(text)
                environment = dict(os.environ, HOME=str(self.home), **self.environments[build])
                for name in ("DISPLAY", "WAYLAND_DISPLAY", "PKG_CONFIG_PATH"):
                    environment.pop(name, None)
                run = subprocess.run(["bash", "-e", "-c", commands], cwd=folder,
                                     env=environment, input=input_for(commands),
                                     capture_output=True, text=True, timeout=BLOCK_SECONDS)
                report = f"\n$ {commands}\n{run.stdout}{run.stderr}"
                self.assertEqual(run.returncode, 0, report)
                self.assertIn(ANSWER, run.stdout, report)


if __name__ == "__main__":
    unittest.main()
