"""Message boxes in a real process. On Linux the box is drawn on the controlling
terminal and answered there; where no box can be shown (Linux without a terminal,
Wine without a display) the platform's failure value comes back at once. How the
boxes look on the screen is checked by console/message-box.script."""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

PROGRAM = os.environ["ASK_YES_NO"]
WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None
IDYES, IDNO = 6, 7


def command():
    return ([WINE_RUN] if ON_WINDOWS else []) + [PROGRAM]


class NoBox(unittest.TestCase):
    # A session of its own: no controlling terminal, and under Wine no display.
    def test_fails_at_once_and_returns_the_platforms_value(self):
        result = subprocess.run(command(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                start_new_session=True, timeout=60)
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.split(b"\r\n")
        self.assertEqual(len(lines), 4, result.stdout)
        report = re.fullmatch(rb"Error (\d+): [^\r\n]+", lines[0])
        self.assertIsNotNone(report, lines[0])
        self.assertEqual(int(report.group(1)), 1400)  # no window (or terminal) to show it on
        platform_value = int(re.fullmatch(rb"platform ([-+]\d+)", lines[1]).group(1))
        answer = int(re.fullmatch(rb"answer ([-+]\d+)", lines[2]).group(1))
        self.assertEqual(answer, platform_value)
        self.assertNotIn(answer, (IDYES, IDNO))


class Terminal:
    """The program on a pseudo-terminal that is its controlling terminal; with strace's
    options, under strace."""

    def __init__(self, strace_options=None):
        self.controller, self.terminal = pty.openpty()
        fcntl.ioctl(self.terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        # No output processing: what arrives is what was written.
        settings = termios.tcgetattr(self.terminal)
        settings[1] &= ~termios.OPOST
        termios.tcsetattr(self.terminal, termios.TCSANOW, settings)
        self.settings = termios.tcgetattr(self.terminal)
        self.output = b""

        def take_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        tracer = [] if strace_options is None else ["strace", "-qq", *strace_options]
        self.process = subprocess.Popen(tracer + command(), stdin=self.terminal,
                                        stdout=self.terminal, stderr=self.terminal,
                                        preexec_fn=take_terminal)

    def read_until(self, text, timeout=20, start=0):
        """The output so far, once text stands in it from byte start on."""
        deadline = time.monotonic() + timeout
        while text not in self.output[start:]:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"{text!r} did not come; got {self.output!r}")
            if select.select([self.controller], [], [], remaining)[0]:
                self.output += os.read(self.controller, 4096)
        return self.output

    def send(self, data):
        os.write(self.controller, data)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=60)
        os.close(self.controller)
        os.close(self.terminal)


@unittest.skipIf(ON_WINDOWS, "Wine has no display to show a box on")
class TerminalBox(unittest.TestCase):
    def setUp(self):
        self.terminal = Terminal()
        self.addCleanup(self.terminal.close)

    def test_yes_and_no_give_six_and_seven(self):
        for key, answer in ((b"y", IDYES), (b"N", IDNO)):
            with self.subTest(key=key):
                terminal = Terminal()
                try:
                    terminal.read_until(b"[ OK: Enter ]")
                    terminal.send(b"\r")
                    terminal.read_until(b"[ Yes: y ]   [ No: n ]")
                    terminal.send(key)
                    terminal.read_until(b"answer %+d\r\n" % answer)
                    self.assertEqual(terminal.process.wait(timeout=60), 0)
                finally:
                    terminal.close()

    def test_other_keys_and_key_sequences_answer_nothing(self):
        terminal = self.terminal
        terminal.read_until(b"The files are ready.")
        # x, Up, Alt+y, Ctrl+C, q: none closes an OK box, and none is printed.
        terminal.send(b"x\x1b[A\x1by\x03q")
        terminal.send(b"\n")
        terminal.read_until(b"Keep going?")
        # Alt+y, Ctrl+Up, F1, Enter, a lone Escape: none answers a question; then n.
        # Should the Escape and the first n come in together (a busy machine), they make
        # Alt+n, and the second n answers.
        terminal.send(b"\x1by\x1b[1;5A\x1bOP\r\x1b")
        time.sleep(0.2)
        terminal.send(b"nn")
        output = terminal.read_until(b"answer +7\r\n")
        self.assertEqual(terminal.process.wait(timeout=60), 0)
        self.assertNotIn(b"^C", output)
        self.assertNotIn(b"xq", output)

    def test_draws_a_frame_with_the_caption_and_puts_the_terminal_back(self):
        terminal = self.terminal
        terminal.read_until(b"[ OK: Enter ]")
        while_shown = termios.tcgetattr(terminal.terminal)
        self.assertEqual(while_shown[3] & (termios.ECHO | termios.ICANON), 0)
        terminal.send(b"\r")
        output = terminal.read_until(b"[ No: n ]")
        # The caption stands in the frame's top edge; an absent one is one blank.
        self.assertRegex(output, rb"\+-   -+-\+")
        self.assertRegex(output, rb"\+- Question -+-\+")
        self.assertIn(b"| (?) Keep going?", output)
        terminal.send(b"y")
        output = terminal.read_until(b"answer +6\r\n")
        self.assertEqual(terminal.process.wait(timeout=60), 0)
        self.assertEqual(termios.tcgetattr(terminal.terminal), terminal.settings)
        # Each box leaves the alternate screen before the answer is written.
        self.assertEqual(output.count(b"\x1b[?1049h"), 2)
        self.assertEqual(output.count(b"\x1b[?1049l"), 2)
        self.assertLess(output.rindex(b"\x1b[?1049l"), output.index(b"answer"))


@unittest.skipIf(ON_WINDOWS, "Wine has no display to show a box on")
class SignalDuringABox(unittest.TestCase):
    ENTER, LEAVE = b"\x1b[?1049h", b"\x1b[?1049l"

    def test_an_ending_signal_leaves_the_box_and_puts_the_settings_back(self):
        for sent in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                terminal = Terminal()
                try:
                    terminal.read_until(b"[ OK: Enter ]")
                    terminal.process.send_signal(sent)
                    self.assertEqual(terminal.process.wait(timeout=60), -sent)
                    output = terminal.read_until(self.LEAVE)
                    self.assertLess(output.index(self.ENTER), output.index(self.LEAVE))
                    self.assertEqual(termios.tcgetattr(terminal.terminal), terminal.settings)
                finally:
                    terminal.close()

    def test_a_stop_puts_the_terminal_back_and_the_box_comes_back_after_it(self):
        # The program leads a session of its own, with no shell above it: the kernel
        # does not stop it, and the layer goes on at once as after a continuation.
        terminal = Terminal()
        self.addCleanup(terminal.close)
        terminal.read_until(b"[ OK: Enter ]")
        terminal.process.send_signal(signal.SIGTSTP)
        output = terminal.read_until(self.LEAVE)
        shown_again = output.index(self.LEAVE)
        output = terminal.read_until(b"[ OK: Enter ]", start=shown_again)
        self.assertIn(b"The files are ready.", output[shown_again:])
        while_shown = termios.tcgetattr(terminal.terminal)
        self.assertEqual(while_shown[3] & (termios.ECHO | termios.ICANON | termios.ISIG), 0)
        terminal.send(b"\r")
        terminal.read_until(b"[ No: n ]")
        terminal.send(b"y")
        terminal.read_until(b"answer +6\r\n")
        self.assertEqual(terminal.process.wait(timeout=60), 0)
        self.assertEqual(termios.tcgetattr(terminal.terminal), terminal.settings)

    @unittest.skipIf(shutil.which("strace") is None, "no strace to time the signal")
    def test_a_stop_as_the_box_puts_the_terminal_back_leaves_it_back(self):
        """strace times it: a first run finds the last call that sets the terminal, made
        as the second box closes; a second run sends SIGTSTP as that call returns."""
        def answer_both(terminal):
            try:
                terminal.read_until(b"[ OK: Enter ]")
                terminal.send(b"\r")
                terminal.read_until(b"[ No: n ]")
                terminal.send(b"y")
                output = terminal.read_until(b"answer +6\r\n")
                self.assertEqual(terminal.process.wait(timeout=60), 0)
                return output, termios.tcgetattr(terminal.terminal), terminal.settings
            finally:
                terminal.close()

        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "trace")
            answer_both(Terminal(["-o", trace, "-e", "trace=ioctl"]))
            with open(trace) as calls:
                ioctls = [line for line in calls if line.startswith("ioctl(")]
        number = max(number for number, call in enumerate(ioctls, 1)
                     if re.search(r"TCSETS\w*, \{", call))
        output, after, before = answer_both(Terminal(
            ["-o", "/dev/null", "-e", "inject=ioctl:signal=SIGTSTP:when=%d" % number]))
        self.assertEqual(after, before)
        self.assertGreater(output.rindex(self.LEAVE), output.rindex(self.ENTER))


if __name__ == "__main__":
    unittest.main()
