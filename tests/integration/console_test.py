"""The library on a real console: typed lines, keys, the screen, output before waits
and beside a C program's printf, and message boxes.

The scripts in console/ say what is typed and what the screen must show; the scripted
console (tools/console-script) runs them on this build's programs, the same scripts
for every build: under Wine each program has a real Wine console, on Linux a terminal
that the posix layer makes behave as one. What a script cannot say (the processor
time of a wait, the terminal's settings) is checked here with the tool's modules.
"""

import os
import re
import signal
import sys
import time
import unittest

from scripted_console import (ON_WINDOWS, PREFIXES, SCRIPTS, player, run_tool, script,
                              temporary_folder, wine)

# The key wait: started, waiting, then ended by a q.
WAIT_SCRIPT = """\
start console-keys
wait for "keys?"
press q
expect row 1 "char 71 scan 10"
expect exit 0
"""


def play_steps(test, console, steps):
    for step in steps:
        result = console.play_step(step)
        test.assertEqual(result.verdict, "passed",
                         f"line {step.line}: {step.source}: " + "; ".join(result.details))


class Scripts(unittest.TestCase):
    def test_lines_keys_screen_and_boxes(self):
        folder = temporary_folder(self)
        names = ["lines", "keys", "screen", "clears", "clears-wide", "typed-ahead",
                 "typed-at-the-start", "numbers", "output", "c-order"] + (
            [] if ON_WINDOWS else ["message-box"])
        result = run_tool(*(os.path.join(SCRIPTS, name + ".script") for name in names),
                          "--results", os.path.join(folder, "results"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class KeyWait(unittest.TestCase):
    """What waiting in GetKeyChar costs: the processor time of the program, and under
    Wine also of its console host and of the Wine server, over a few seconds of waiting.
    The figure is reported, not checked: a test must not depend on timing."""

    WAIT = 3.0

    @staticmethod
    def processor_seconds(pid):
        total = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        return total / 1e9

    def test_waiting_for_a_key_costs_little(self):
        prefix = wine.WinePrefix(PREFIXES)
        self.addCleanup(prefix.close)
        console = player(WAIT_SCRIPT, prefix=prefix)
        self.addCleanup(console.finish_program)
        steps = console.script.steps
        play_steps(self, console, steps[:2])
        time.sleep(0.5)
        run = console.run
        processes = {"program": run.pid}
        if ON_WINDOWS:
            hosts = [pid for pid in run.session_processes() if pid != run.pid]
            processes.update({"console host": hosts[0], "wine server": prefix.server_process()})
        before = {name: self.processor_seconds(pid) for name, pid in processes.items()}
        start = time.monotonic()
        time.sleep(self.WAIT)
        after = {name: self.processor_seconds(pid) for name, pid in processes.items()}
        elapsed = time.monotonic() - start
        shares = {name: 100 * (after[name] - before[name]) / elapsed for name in processes}
        print("\nGetKeyChar waiting, share of one core: " +
              ", ".join(f"{name} {share:.2f}%" for name, share in shares.items()) +
              f", together {sum(shares.values()):.2f}%", file=sys.stderr)
        play_steps(self, console, steps[2:])


class TypedAhead(unittest.TestCase):
    """Lines that arrive in one write, as a paste does: each line read gives one whole
    line, in order, whether they came while the program slept after a key (a Linux
    terminal raw, their Enter a CR) or while it waited for a line. On Linux also lines
    typed before a message box and after the key that answered it."""

    PASTE = b"one\rtwo\rthree\rfour\rfive\r"
    LINES = ["one", "two", "three", "four", "five"]

    def reads(self, steps):
        console = player("start console-reads " + steps)
        self.addCleanup(console.finish_program)
        play_steps(self, console, console.script.steps)
        return console

    @staticmethod
    def play(test, console, text):
        """Steps on the program that runs: a script's parser takes steps only after a
        start, which is left out."""
        play_steps(test, console, script.parse("start console-reads\n" + text).steps[1:])

    def expect_lines(self, console, lines):
        """The program has ended, and each line read gave one of the lines, in order."""
        self.play(self, console, "expect exit 0\n")
        got = re.findall(r"got \d+ \[[^]]*\]", "\n".join(console.run.screen.text()))
        self.assertEqual(got, [f"got {len(line)} [{line}]" for line in lines])

    def test_a_paste_while_the_program_sleeps_after_a_key(self):
        console = self.reads("kslllll")
        self.play(self, console, 'wait for "key?"\npress k\nwait for "busy"\n')
        console.run.write(self.PASTE)
        self.expect_lines(console, self.LINES)
        # Shown after its prompt, as the line mode shows what is typed.
        self.play(self, console, 'expect row 4 "line? one"\nexpect row 6 "line? two"\n')

    def test_a_paste_while_the_program_waits_for_a_line(self):
        console = self.reads("lllll")
        self.play(self, console, 'wait for "line?"\n')
        console.wait_for_reader()
        console.run.write(self.PASTE)
        self.expect_lines(console, self.LINES)

    @unittest.skipIf(ON_WINDOWS, "a message box under Wine without a display fails at once")
    def test_lines_typed_before_a_message_box_and_after_its_answer(self):
        console = self.reads("ksbll")
        self.play(self, console, 'wait for "key?"\npress k\nwait for "busy"\n'
                                 'type line "one" ahead\nwait for "[ OK: Enter ]"\n')
        console.run.write(b"\rtwo\r")  # the answer, then a line
        self.expect_lines(console, ["one", "two"])


@unittest.skipIf(ON_WINDOWS, "the terminal settings are the posix layer's")
class TerminalSettings(unittest.TestCase):
    """The terminal's settings after the program are those from before it."""

    def console(self):
        console = player(WAIT_SCRIPT)
        self.addCleanup(console.finish_program)
        return console

    def test_after_a_normal_end(self):
        console = self.console()
        play_steps(self, console, console.script.steps)
        self.assertEqual(console.run.settings(), console.run.settings_before)

    def test_after_sigterm_while_polling(self):
        console = self.console()
        play_steps(self, console, console.script.steps[:2])
        run = console.run
        polling = run.read_until(time.monotonic() + 10, lambda: not run.echoes())
        self.assertTrue(polling, "the program never polled")
        os.kill(run.pid, signal.SIGTERM)
        self.assertEqual(run.wait_for_end(time.monotonic() + 10), -signal.SIGTERM)
        self.assertEqual(run.settings(), run.settings_before)


if __name__ == "__main__":
    unittest.main()
