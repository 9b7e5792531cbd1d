"""Standard input that is no terminal of the program's: a pipe peeked at without
taking what it holds, and a terminal whose other end has closed."""

import os
import subprocess
import unittest

from pseudo_terminal import PROBE


class StandardInputPipe(unittest.TestCase):
    """PeekNamedPipe on standard input: what a pipe holds, without taking it."""

    def peek(self, stdin, *steps):
        report_read, report_write = os.pipe()
        with os.fdopen(report_read, "rb") as reports:
            process = subprocess.Popen(
                ["sh", "-c", f'exec "$0" "$@" 3>&{report_write}', PROBE, *steps], stdin=stdin,
                stdout=subprocess.DEVNULL, pass_fds=(report_write,))
            os.close(report_write)
            lines = reports.read().decode().split("\n")[:-1]
        self.assertEqual(process.wait(timeout=20), 0)
        return lines

    def test_a_pipe_gives_its_count_and_fails_once_empty_and_ended(self):
        reader, writer = os.pipe()
        os.write(writer, b"hello")
        self.assertEqual(self.peek(reader, "pipe"), ["pipe 1 5 0"])
        os.read(reader, 5)
        self.assertEqual(self.peek(reader, "pipe"), ["pipe 1 0 0"])
        os.close(writer)
        self.assertEqual(self.peek(reader, "pipe"), ["pipe 0 0 109"])
        os.close(reader)

    def test_the_bytes_themselves_a_file_and_a_terminal_are_refused(self):
        reader, writer = os.pipe()
        os.write(writer, b"hello")
        self.assertEqual(self.peek(reader, "pipebytes"), ["pipe 0 0 50"])
        os.close(writer)
        os.close(reader)
        with open(PROBE, "rb") as file:
            self.assertEqual(self.peek(file, "pipe"), ["pipe 0 0 50"])
        master, slave = os.openpty()
        self.assertEqual(self.peek(slave, "pipe"), ["pipe 0 0 50"])
        os.close(master)
        os.close(slave)


class HungUpTerminal(unittest.TestCase):
    """A terminal whose other end has closed. The probe is in no session of the terminal's,
    so no SIGHUP reaches it, as for a program that ignores the signal."""

    def test_fails_the_console_input_operations_as_the_end_of_input(self):
        master, slave = os.openpty()
        report_read, report_write = os.pipe()
        steps = ["mode", "0", "peek", "ready", "sleep", "300", "key", "mode", "7", "read", "80"]
        with os.fdopen(report_read, "rb") as reports:
            process = subprocess.Popen(
                ["sh", "-c", f'exec "$0" "$@" 3>&{report_write}', PROBE, *steps], stdin=slave,
                stdout=slave, stderr=subprocess.DEVNULL, pass_fds=(report_write,),
                start_new_session=True)
            os.close(report_write)
            self.assertEqual(reports.readline(), b"peek 0\n")
            self.assertEqual(reports.readline(), b"ready\n")
            os.close(master)
            os.close(slave)
            # 38: the end of the input has been reached.
            self.assertEqual(reports.read(), b"failed 38\nread 0 0 error 38\n")
        self.assertEqual(process.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
