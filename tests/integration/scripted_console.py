"""The scripted console (tools/console-script) as the console tests use it: its command
on scripts, and its modules for what a script cannot say.

Each test run gives the tool a folder of Wine prefixes in the build (CONSOLE_SCRIPT_PREFIXES),
so that it neither shares the build's own prefix nor makes one in the home folder.
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "console-script")
sys.path.insert(0, os.path.join(ROOT, "tools"))

from console_script import play, script, wine  # noqa: E402

PROGRAMS = os.environ.get("CONSOLE_PROGRAMS")
PREFIXES = os.environ.get("CONSOLE_SCRIPT_PREFIXES", wine.default_folder())
ON_WINDOWS = os.environ.get("WINE_RUN") is not None
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "console")

# Waits and checks that pass take what they take; a busy machine with few cores may
# need far longer than the tool's default for them. A step that is to fail by its
# time-out says its own.
TIMEOUT = "20"


def run_tool(*arguments, programs=None, folder=None, timeout=300, **options):
    """The tool's command with the build's programs; its exit status and output."""
    command = [sys.executable, TOOL, "--wine-prefixes", PREFIXES, "--timeout", TIMEOUT]
    for build in ([programs] if isinstance(programs, str) else programs or [PROGRAMS]):
        command += ["--programs", build]
    return subprocess.run(command + list(arguments), cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=timeout, **options)


def script_file(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as written:
        written.write(text)
    return path


def player(text, programs=None, prefix=None, folder=None):
    """A player of the script text on the build's programs, to play step by step; the
    programs run in the given folder."""
    return play.Player(script.parse(text), programs or PROGRAMS, "",
                       play.Settings(timeout=float(TIMEOUT)), prefix or wine.WinePrefix(PREFIXES),
                       folder)


def temporary_folder(test):
    folder = tempfile.TemporaryDirectory()
    test.addCleanup(folder.cleanup)
    return folder.name
