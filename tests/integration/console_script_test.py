"""The scripted console by use, on this build's test programs: what it reports when an
expectation is wrong, when a program hangs, crashes, ends early, floods the screen or
writes bytes that are no text, and when a script has mistakes or is not UTF-8; that it
keeps every start's screen, pauses, bounds each step by its within, and calls a fault a
crash on every build; that it leaves nothing running and its own terminal as it was;
and that one script gives the same result on the Linux and the Windows build.

Under Wine the tool gets a prefix folder of its own here (CONSOLE_SCRIPT_PREFIXES), so
that no other test's programs are in it when it is checked that none are left.
"""

import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
import xml.etree.ElementTree as ElementTree

from scripted_console import (ON_WINDOWS, PREFIXES, PROGRAMS, SCRIPTS, TIMEOUT, TOOL, play,
                              player, run_tool, script, script_file, temporary_folder, wine)
from console_script import picture as svg
from console_script import sandbox as sandboxes
from console_script import verdicts

# The programs of the Linux build of this Windows build's width, and the two builds' names.
LINUX_PROGRAMS = os.environ.get("LINUX_PROGRAMS")
LINUX_BUILD = os.environ.get("LINUX_BUILD", "linux-x86")
WINDOWS_BUILD = os.environ.get("WINDOWS_BUILD", "windows-x86")

# Under the sanitizers a fault stays the program's, as it is in the other builds.
ENVIRONMENT = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [
    os.environ.get("ASAN_OPTIONS", ""), "handle_segv=0"])))


def reports(output):
    """The tool's report of each script, by the script's file name."""
    found = {}
    for block in re.split(r"\n(?=\S)", output):
        first = block.split("\n", 1)[0]
        if first.endswith(".script"):
            found[os.path.basename(first)] = block
    return found


def started_processes(transcript):
    with open(transcript) as text:
        return [int(number) for number in re.findall(r"^# started .* \(process (\d+)\)$",
                                                     text.read(), re.MULTILINE)]


def left_running(pids):
    """Processes still there of the given programs and of their sessions, and under
    Wine every process of the tool's prefix."""
    found = []
    prefix = "WINEPREFIX=" + wine.WinePrefix(PREFIXES).path
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            if fields[0] == "Z":
                continue
            if int(entry) in pids or int(fields[3]) in pids:
                found.append(int(entry))
            elif ON_WINDOWS:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if prefix.encode() in environ.read().split(b"\0"):
                        found.append(int(entry))
        except OSError:
            continue
    return found


# A screen drawn and checked against wrong expectations: a text, colours, the cursor.
WRONG_EXPECTATIONS = """\
start console-screen
expect exit 0
expect row 3 "          warming"
expect colours row 3 columns 10-16 1E
expect cursor row 2 column 0
"""

# Programs that misbehave, or whose input ends, and what the report must say: each
# line of the report in its order. The fault program says "ready" before it hangs or
# crashes.
ENDINGS = [
    ("hangs", 'start fault-program poll\nwait for "ready"\nexpect exit 0 within 1s\n',
     ["   3 FAILED   expect exit 0 within 1s",
      "expected the program to end with exit code 0; it had not ended after 1 s: it hangs "
      "or waits for input, and was killed"]),
    ("crashes", 'start fault-program crash\nwait for "ready"\nexpect exit 0\n',
     ["   3 FAILED   expect exit 0",
      "expected exit code 0; the program ended with exit code 5; Wine: Unhandled page "
      "fault on write access to 00000000" if ON_WINDOWS else
      "expected exit code 0; the program was ended by SIGSEGV (Segmentation fault)"]),
    ("ends-after-its-text", 'start fault-program write 2\nwait for "done"\nexpect exit 0\n',
     ["passed: all 3 steps"]),
    ("ends-early", 'start fault-program write 2\nwait for "keys?"\npress q\n',
     ['   2 FAILED   wait for "keys?"', '"keys?" did not appear on the screen',
      "the program ended with exit code 0", "   3 not run  press q"]),
    ("floods", 'start fault-program write 1000000000\nwait for "never shown" within 1s\n',
     ['   2 FAILED   wait for "never shown" within 1s',
      '"never shown" did not appear on the screen after 1 s']),
    ("writes-no-text", 'start fault-program bytes\nexpect row 1 "done"\nexpect exit 0\n',
     ["passed: all 3 steps"]),
    # A code that 8 bits cannot hold ends a program with 255 on every build, and a
    # script's code means what it means to ExitProgram.
    ("exits-with-a-large-code", "start exit-with-code 256\nexpect exit 256\nexpect exit 255\n",
     ["passed: all 3 steps"]),
    ("exits-with-another-code", "start exit-with-code 256\nexpect exit 0\n",
     ["   2 FAILED   expect exit 0",
      "expected exit code 0; the program ended with exit code 255"]),
    # The end of the input at the start of a line: Ctrl+Z and Enter in a Wine console,
    # which shows them, the terminal's end-of-file key on Linux, which shows nothing.
    ("input-ends", 'start console-lines\nexpect row 0 "line?"\nend input\n' +
     ('expect row 0 "line? ^Z"\nexpect row 1 "got 0 []"\n' if ON_WINDOWS else
      'expect row 0 "line? got 0 []"\n'),
     ["   3 passed   end input", '   4 passed   expect row 0 "line? ^Z"',
      '   5 passed   expect row 1 "got 0 []"'] if ON_WINDOWS else
     ["   3 passed   end input", '   4 passed   expect row 0 "line? got 0 []"']),
    # A key right after the end of the input goes once the program has come back from
    # the read that the end ended and waits for the key: typed before, the terminal
    # would echo it on Linux, as the line read leaves echo on.
    ("a-key-after-the-end", 'start console-reads nk\nexpect row 0 "number?"\n'
     'type line "3"\nend input\npress x\nwait for "char 78"\n'
     f'expect row {5 if ON_WINDOWS else 4} "char 78 scan 2D"\n',
     ["   4 passed   end input", "   5 passed   press x",
      f'   7 passed   expect row {5 if ON_WINDOWS else 4} "char 78 scan 2D"']),
]


class Reports(unittest.TestCase):
    """Every misbehaving program and the wrong expectations in one run of the tool."""

    @classmethod
    def setUpClass(cls):
        folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(folder.cleanup)
        cls.folder = folder.name
        scripts = [script_file(cls.folder, "wrong.script", WRONG_EXPECTATIONS)]
        scripts += [script_file(cls.folder, name + ".script", text)
                    for name, text, _ in ENDINGS]
        cls.results = os.path.join(cls.folder, "results")
        started = time.monotonic()
        cls.result = run_tool("--keep", "all", "--results", cls.results, *scripts,
                              env=ENVIRONMENT)
        cls.seconds = time.monotonic() - started
        cls.reports = reports(cls.result.stdout)
        print(f"\n{len(scripts)} scripts in {cls.seconds:.2f} s", file=sys.stderr)

    def assertLinesInOrder(self, lines, report):
        place = 0
        for line in lines:
            found = report.find(line, place)
            self.assertGreaterEqual(found, 0, f"{line!r} not after place {place} in:\n{report}")
            place = found + len(line)

    def test_fails_as_a_whole(self):
        self.assertEqual(self.result.returncode, 1, self.result.stdout + self.result.stderr)
        self.assertRegex(self.result.stdout, r"/wrong\.script +- +FAILED +2 +3 +0 ")

    def test_a_wrong_expectation_shows_the_difference(self):
        self.assertLinesInOrder([
            '   3 FAILED   expect row 3 "          warming"',
            'expected: "          warming"',
            'shown:    "          warning"',
            "                       ^ column 13",
            "   4 FAILED   expect colours row 3 columns 10-16 1E",
            "expected: 1E in columns 10 to 16",
            "shown:    4E in columns 10 to 16",
            "   5 FAILED   expect cursor row 2 column 0",
            "expected: row 2 column 0",
            "shown:    row 8 column 0",
            "FAILED: 3 of 5 steps failed",
            "the screen at the end (80 x 25, cursor at row 8 column 0):",
            "     3 |          warning",
            "     7 |done",
        ], self.reports["wrong.script"])

    def test_the_picture_shows_the_colours_and_the_cursor(self):
        picture = ElementTree.parse(os.path.join(self.results, "wrong.svg")).getroot()
        namespace = {"svg": "http://www.w3.org/2000/svg"}
        texts = {element.text: element.get("fill")
                 for element in picture.iterfind(".//svg:text", namespace)}
        self.assertEqual(texts["warning"], "#FFFF00")  # yellow on ...
        self.assertEqual(texts["done"], "#FFFFFF")  # bright white on ...
        rectangles = [element for element in picture.iterfind(".//svg:rect", namespace)
                      if element.get("y") is not None]
        top = svg.TITLE_HEIGHT + svg.MARGIN

        def cell(element):
            return ((int(element.get("y")) - top) // svg.CELL_HEIGHT,
                    (int(element.get("x")) - svg.MARGIN) // svg.CELL_WIDTH)

        row_3 = [(cell(element)[1], element.get("fill")) for element in rectangles[:-1]
                 if cell(element)[0] == 3]
        self.assertEqual(row_3, [(0, "#000080"), (10, "#800000"), (17, "#000080")])
        self.assertEqual(cell(rectangles[-1]), (8, 0))  # the cursor, at the foot of its cell

    def test_the_transcript_holds_what_the_program_wrote(self):
        with open(os.path.join(self.results, "wrong.output"), "rb") as output:
            written = output.read()
        self.assertIn(b"warning", written)
        with open(os.path.join(self.results, "wrong.transcript.txt")) as transcript:
            text = transcript.read()
        self.assertRegex(text, r"\n +\d+\.\d{3} < .*\\e\[")

    def test_how_each_program_ended_is_reported(self):
        for name, _, lines in ENDINGS:
            with self.subTest(program=name):
                self.assertLinesInOrder(lines, self.reports[name + ".script"])

    def test_nothing_is_left_running(self):
        pids = []
        for name in ["wrong"] + [name for name, _, _ in ENDINGS]:
            pids += started_processes(os.path.join(self.results, name + ".transcript.txt"))
        self.assertEqual(len(pids), 1 + len(ENDINGS))
        self.assertEqual(left_running(pids), [])


class Mistakes(unittest.TestCase):
    # A script with mistakes runs nothing; each mistake is named with its line.
    SCRIPTS = [
        ('start console-keys\ntpye "a"\n', "line 2: unknown step 'tpye'"),
        ("start console-keys\npress a Foo\n", "line 2: unknown key 'Foo'"),
        ("start console-keys\npress Hyper+x\n", "line 2: 'Hyper' is no modifier"),
        ("start console-keys\npress Ctrl+C\n", "line 2: Ctrl+C is not typed"),
        ("start console-keys\nexpect colours row 1 XY\n", "line 2: 'XY' is no attribute word"),
        ('start console-keys\nwait for keys?\n', 'line 2: the text to wait for goes in double '
                                                 'quotes: "keys?"'),
        ('type "x"\nstart console-keys\n', "line 1: no program has been started yet"),
    ]

    def test_each_mistake_is_named_with_its_line(self):
        folder = temporary_folder(self)
        paths = [script_file(folder, f"mistake-{index}.script", text)
                 for index, (text, _) in enumerate(self.SCRIPTS)]
        result = run_tool(*paths, "--results", folder)
        self.assertEqual(result.returncode, 4)  # refused scripts have a status of their own
        for path, (_, message) in zip(paths, self.SCRIPTS):
            with self.subTest(message=message):
                self.assertIn(f"{path}: {message}", result.stdout)
                self.assertIn(f"{path}: not run, the script has mistakes", result.stdout)

    def test_a_script_that_is_not_utf8_is_refused_and_the_others_run(self):
        folder = temporary_folder(self)
        bad = os.path.join(folder, "latin-1.script")
        with open(bad, "wb") as script_bytes:
            script_bytes.write(b'start console-keys\nwait for "caf\xe9"\n')
        good = script_file(folder, "good.script", 'start console-keys\nwait for "keys?"\n'
                           'press q\nexpect exit 0\n')
        result = run_tool(bad, good, "--results", folder)
        self.assertEqual(result.returncode, 4, result.stdout + result.stderr)
        self.assertIn(f"{bad}: line 2: byte E9 at column 13 is not UTF-8 text", result.stdout)
        self.assertIn("passed: all 4 steps", result.stdout)
        self.assertNotIn("Traceback", result.stdout + result.stderr)

    def test_a_missing_program_is_named(self):
        folder = temporary_folder(self)
        path = script_file(folder, "missing.script", "start no-such-program\nexpect exit 0\n")
        result = run_tool(path, "--results", folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn("   1 FAILED   start no-such-program", result.stdout)
        self.assertIn(f"there is no program no-such-program (nor no-such-program.exe) in "
                      f"{PROGRAMS}", result.stdout)
        self.assertIn("   2 not run  expect exit 0", result.stdout)


class OwnTerminal(unittest.TestCase):
    """The tool run in a terminal of its own, as a grader at a desk runs it: its
    programs are in terminals of theirs, and its own is left as it was."""

    def test_is_left_as_it_was(self):
        folder = temporary_folder(self)
        keys = script_file(folder, "keys.script", 'start console-keys\nwait for "keys?"\n'
                           'press q until row 1 "char 71 scan 10"\nexpect exit 0\n')
        hang = script_file(folder, "hang.script", 'start console-keys\nwait for "keys?"\n'
                           'expect exit 0 within 0.5s\n')
        controller, terminal = os.openpty()
        self.addCleanup(os.close, controller)
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 100, 0, 0))
        before = termios.tcgetattr(terminal)
        process = subprocess.Popen(
            [sys.executable, TOOL, "--programs", PROGRAMS, "--wine-prefixes", PREFIXES,
             "--timeout", TIMEOUT, "--results", folder, keys, hang],
            stdin=terminal, stdout=terminal, stderr=terminal, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(terminal)
        shown = b""
        while True:
            if select.select([controller], [], [], 60)[0]:
                try:
                    chunk = os.read(controller, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    break
                shown += chunk
            else:
                process.kill()
                break
        self.assertEqual(process.wait(timeout=60), 1, shown.decode(errors="replace"))
        self.assertEqual(termios.tcgetattr(controller), before)
        self.assertIn(b"passed: all 4 steps", shown)
        self.assertIn(b"it had not ended after 0.5 s", shown)


class RoughEdges(unittest.TestCase):
    """Every start's screen is kept; a pause pauses after the program has gone; within
    bounds every step that takes it; a crash is a crash on every build, and Wine's own
    text is not the program's screen."""

    def test_every_start_keeps_its_screen(self):
        folder = temporary_folder(self)
        path = script_file(folder, "twice.script", 'start fault-program write 2\n'
                           'wait for "done"\nexpect exit 0\nstart console-screen\n'
                           'expect exit 0\n')
        result = run_tool("--keep", "all", "--results", folder, "--show-screen", path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("program 1 of 2:", result.stdout)
        with open(os.path.join(folder, "twice.start-1.screen.txt")) as first:
            self.assertIn("done", first.read())
        with open(os.path.join(folder, "twice.screen.txt")) as last:
            self.assertIn("warning", last.read())

    def test_a_pause_pauses_and_within_bounds_a_press_until(self):
        text = ('start fault-program write 2\nwait for "done"\nexpect exit 0\npause 1s\n'
                'start fault-program poll\nwait for "ready"\n'
                'press a until row 5 "never" within 1s\n')
        console = player(text, prefix=wine.WinePrefix(PREFIXES))
        self.addCleanup(console.prefix.close)
        self.addCleanup(console.finish_program)
        seconds, details = {}, {}
        for step in console.script.steps:
            result = console.play_step(step)
            seconds[step.line], details[step.line] = result.seconds, result.details
            if result.stopped:
                break
        self.assertGreaterEqual(seconds[4], 1.0)
        self.assertLess(seconds[7], 3.0)  # not the tool's time-out of 20 s
        self.assertEqual(details[7][-1], "pressed once")

    def test_a_fault_is_a_crash_and_wine_s_text_is_not_on_the_screen(self):
        console = player('start fault-program crash\nwait for "ready"\nexpect exit 0\n',
                         prefix=wine.WinePrefix(PREFIXES))
        self.addCleanup(console.prefix.close)
        run = console.play()
        self.assertEqual(verdicts.word_of(run), "crash", [r.details for r in run.results])
        self.assertFalse(any("wine:" in row for row in run.snapshot.text), run.snapshot.text)
        if ON_WINDOWS:
            self.assertIn("Unhandled page fault", run.ends[-1].wine_lines[0])


class SameWords(unittest.TestCase):
    """The same behaviour gets the same verdict on every build, as a grading run plays
    it: a flood is a flood where Wine's console is too slow to reach the output cap in
    the time given, and a program that does not read where a step needs it to is a
    timeout, the end of the input included."""

    def play(self, text, timeout):
        console = play.Player(script.parse(text), PROGRAMS, "",
                              play.Settings(timeout=timeout, stop_on_flood=True),
                              wine.WinePrefix(PREFIXES))
        self.addCleanup(console.prefix.close)
        run = console.play()
        return run, verdicts.cell_record(run, "one", "flood", "this build")

    def test_a_flood_that_reaches_no_cap_in_time_is_a_flood(self):
        run, record = self.play('start fault-program write 1000000000\n'
                                'wait for "never shown" within 2s\n', 20)
        self.assertEqual(record["verdict"], "flood", record["difference"])
        self.assertEqual(record["step"]["line"], 2)
        self.assertIn("(a flood)", record["difference"][0])

    def test_the_end_of_input_at_a_program_that_does_not_read_is_a_timeout(self):
        # console-reads sleeps 1.5 s between "busy" and "awake", and then ends.
        run, record = self.play('start console-reads s\nwait for "busy"\nend input\n'
                                'expect row 1 "awake"\n', 1)
        self.assertEqual(record["verdict"], "timeout", record["difference"])
        self.assertEqual(record["step"]["source"], "end input")
        self.assertIn("reads no input", record["difference"][0])


@unittest.skipUnless(ON_WINDOWS and sandboxes.bubblewrap(), "a Windows program in bubblewrap")
class ReadOnlyPrefix(unittest.TestCase):
    """Where the sandbox can give no throwaway view of the prefix (bubblewrap before 0.10,
    or a kernel without overlays in a user's namespaces), a Windows program runs on the
    prefix read-only, with its own server, and works as it does elsewhere."""

    def test_a_program_runs_on_a_read_only_prefix(self):
        bwrap = sandboxes.bubblewrap()
        folder = temporary_folder(self)
        prefix = wine.WinePrefix(PREFIXES)
        self.addCleanup(prefix.close)
        saved = sandboxes._overlays.get(bwrap)
        sandboxes._overlays[bwrap] = False
        self.addCleanup(sandboxes._overlays.__setitem__, bwrap, saved)
        console = play.Player(
            script.parse('start console-lines\nexpect row 0 "line?"\ntype line "hello"\n'
                         'expect row 1 "got 5 [hello]"\n'), PROGRAMS, "",
            play.Settings(timeout=float(TIMEOUT)), prefix, folder,
            lambda on_wine: sandboxes.Sandbox(bwrap, folder, readable=[PROGRAMS],
                                              throwaway=[prefix.path],
                                              console_host="conhost.exe"))
        run = console.play()
        self.assertTrue(run.passed, [(r.step.source, r.details) for r in run.results])
        self.assertIn("--ro-bind " + prefix.path, " ".join(
            sandboxes.Sandbox(bwrap, folder, throwaway=[prefix.path]).wrap(["true"])))


@unittest.skipUnless(ON_WINDOWS, "the Windows build's tests run the Linux build's programs too")
class SameResult(unittest.TestCase):
    def test_of_one_script_on_linux_and_windows(self):
        if not LINUX_PROGRAMS or not os.path.isdir(LINUX_PROGRAMS):
            self.skipTest(f"no {LINUX_BUILD} programs in {LINUX_PROGRAMS}; build them first")
        folder = temporary_folder(self)
        names = ["lines", "screen", "keys", "typed-ahead"]
        result = run_tool(*(os.path.join(SCRIPTS, name + ".script") for name in names),
                          "--results", folder,
                          programs=[f"{LINUX_BUILD}={LINUX_PROGRAMS}",
                                    f"{WINDOWS_BUILD}={PROGRAMS}"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for name in names:
            with self.subTest(script=name):
                self.assertIn(f"{name}.script: the same result on every build", result.stdout)


if __name__ == "__main__":
    unittest.main()
