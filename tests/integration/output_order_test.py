"""A C program that writes with printf, puts, putchar and fwrite beside the library
(programs/c_order.c), on its real platform (Linux, or Wine for the Windows build): on a
pipe, in a file and on a terminal, everything arrives in the order written, whether the
program returns from main, calls exit or calls ExitProgram. The console of the Windows
build is checked by console/c-order.script."""

import os
import pty
import subprocess
import tempfile
import termios
import unittest

PROGRAM = os.environ["C_ORDER"]
WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None

# The ends that the program can take, with their exit status.
ENDS = (("return", 0), ("exit", 3), ("library", 4))


def command(*arguments):
    return ([WINE_RUN] if ON_WINDOWS else []) + [PROGRAM, *arguments]


def expected(many=200):
    """The program's bytes: the library's line ends are its own CR LF; the C library's
    are LF, and CR LF on Windows, whose stdout is a text stream."""
    c = b"\r\n" if ON_WINDOWS else b"\n"
    return (b"1 library\r\n2 printf" + c + b"3 puts" + c + b"4 library\r\n5 fwrite" + c +
            b"6 a library prompt, then printf" + c +
            b"".join(b"7 printf line %03d between two library texts" % line + c
                     for line in range(many)) +
            b"8 library\r\n9 printf library" + c + b"10 held at the end, printf's too")


class InTheOrderWritten(unittest.TestCase):
    def test_on_a_pipe(self):
        for end, status in ENDS:
            with self.subTest(end=end):
                result = subprocess.run(command(end), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        timeout=120)
                self.assertEqual(result.stdout, expected())
                self.assertEqual(result.returncode, status)

    def test_in_a_file(self):
        for end, status in ENDS:
            with self.subTest(end=end), tempfile.TemporaryFile() as out:
                result = subprocess.run(command(end), stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=subprocess.PIPE, timeout=120)
                out.seek(0)
                self.assertEqual(out.read(), expected())
                self.assertEqual(result.returncode, status)

    def test_printf_before_any_output_of_the_library_is_written_before_its_wait(self):
        # The program sleeps 3 s after its printf: the text comes while it sleeps.
        program = subprocess.Popen(command("wait"), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(program.wait)
        first = program.stdout.read1()
        still_sleeping = program.poll() is None
        rest = program.stdout.read()
        self.assertEqual((first + rest, still_sleeping), (b"printf before a wait", True))

    @unittest.skipIf(ON_WINDOWS, "a Wine console shows its screen, not the program's bytes")
    def test_on_a_terminal(self):
        for end, status in ENDS:
            with self.subTest(end=end):
                controller, terminal = pty.openpty()
                # No output processing: what arrives is what was written, in its order.
                attributes = termios.tcgetattr(terminal)
                attributes[1] &= ~termios.OPOST
                termios.tcsetattr(terminal, termios.TCSANOW, attributes)
                process = subprocess.Popen(command(end, "20"), stdin=terminal, stdout=terminal,
                                           stderr=terminal)
                os.close(terminal)
                received = b""
                while True:
                    try:
                        chunk = os.read(controller, 4096)
                    except OSError:  # the terminal's last user has gone
                        break
                    if not chunk:
                        break
                    received += chunk
                os.close(controller)
                self.assertEqual(process.wait(timeout=60), status)
                self.assertEqual(received, expected(20))


if __name__ == "__main__":
    unittest.main()
