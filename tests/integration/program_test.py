"""The program on its real platform: the bytes it writes, its exit code, its image."""

import os
import pty
import re
import shutil
import signal
import subprocess
import tempfile
import termios
import unittest

from scripted_console import SCRIPTS, run_tool
from tracing import TRACED_ENVIRONMENT

PROGRAM = os.environ["PROGRAM"]
WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None
EXPECTED = b"-42\r\n"


def command(*arguments):
    return ([WINE_RUN] if ON_WINDOWS else []) + [PROGRAM, *arguments]


def run_to_pipe(*arguments):
    return subprocess.run(command(*arguments), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


class RedirectedOutput(unittest.TestCase):
    def test_pipe_receives_exactly_the_five_bytes(self):
        result = run_to_pipe()
        self.assertEqual(result.stdout, EXPECTED)
        self.assertEqual(result.returncode, 0)

    def test_arguments_change_nothing(self):
        for arguments in (["one", "two"], ["with blank", "\t", ""], ["-x"] * 50):
            with self.subTest(arguments=arguments):
                result = run_to_pipe(*arguments)
                self.assertEqual(result.stdout, EXPECTED)
                self.assertEqual(result.returncode, 0)

    def test_file_receives_exactly_the_five_bytes(self):
        with tempfile.TemporaryFile() as out:
            result = subprocess.run(command(), stdin=subprocess.DEVNULL, stdout=out, timeout=120)
            out.seek(0)
            self.assertEqual(out.read(), EXPECTED)
        self.assertEqual(result.returncode, 0)

    def test_closed_or_full_output_keeps_exit_code_zero(self):
        closed = subprocess.run(command(), stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=60, pass_fds=(), close_fds=True,
                                preexec_fn=lambda: os.close(1))
        self.assertEqual(closed.returncode, 0, closed.stderr.decode(errors="replace"))
        with open("/dev/full", "wb") as full:
            result = subprocess.run(command(), stdin=subprocess.DEVNULL, stdout=full, timeout=60)
        self.assertEqual(result.returncode, 0)

    def test_broken_pipe_keeps_exit_code_zero(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = subprocess.run(command(), stdin=subprocess.DEVNULL, stdout=writer,
                                    stderr=subprocess.PIPE, timeout=120)
        finally:
            os.close(writer)
        self.assertEqual(result.returncode, 0)


@unittest.skipIf(ON_WINDOWS, "a pseudo-terminal gives a Linux program its console")
class Terminal(unittest.TestCase):
    def test_terminal_receives_exactly_the_five_bytes(self):
        controller, terminal = pty.openpty()
        # No output processing on the terminal: what arrives is what was written.
        attributes = termios.tcgetattr(terminal)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(terminal, termios.TCSANOW, attributes)
        process = subprocess.Popen(command(), stdin=terminal, stdout=terminal, stderr=terminal)
        os.close(terminal)
        received = b""
        while True:
            try:
                chunk = os.read(controller, 1024)
            except OSError:  # the terminal's last user has gone
                break
            if not chunk:
                break
            received += chunk
        os.close(controller)
        self.assertEqual(process.wait(timeout=60), 0)
        self.assertEqual(received, EXPECTED)

    def test_one_write_and_nothing_else_written(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        for arguments in ([], ["one", "two"]):
            with self.subTest(arguments=arguments):
                with tempfile.NamedTemporaryFile() as log:
                    result = subprocess.run(
                        ["strace", "-f", "-qq", "-e", "trace=write,writev,pwrite64,sendto,sendmsg",
                         "-o", log.name, *command(*arguments)],
                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60,
                        env=TRACED_ENVIRONMENT)
                    calls = [line for line in log.read().decode().splitlines()
                             if not line.startswith("+++")]
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, EXPECTED)
                self.assertEqual(len(calls), 1, calls)
                self.assertRegex(calls[0], r'write\(1, "-42\\r\\n", 5\)\s+= 5')


def traced_calls(program):
    """The system calls of a run with standard output on a pipe, as strace -f lists them:
    the program's output, and each call's line and name."""
    with tempfile.NamedTemporaryFile() as log:
        result = subprocess.run(["strace", "-f", "-qq", "-o", log.name, program],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
        lines = [line for line in log.read().decode().splitlines() if not line.startswith("+++")]
    return result, [(line, re.match(r"(?:\d+\s+)?(\w+)\(", line).group(1)) for line in lines]


# Every signal whose default action ends the process, and that a handler can see.
ENDING_SIGNALS = 22 + signal.SIGRTMAX - signal.SIGRTMIN + 1
# The calls of one meaning under the names that 64-bit and 32-bit Linux give them.
SAME_CALL = {"fcntl64": "fcntl", "newfstatat": "fstat", "statx": "fstat", "fstat64": "fstat"}


@unittest.skipIf(ON_WINDOWS, "the system calls are a Linux program's")
@unittest.skipUnless(os.environ.get("STATIC_WRITE_PROGRAM"),
                     "a build with the sanitizers links the program with their run-time")
class SystemCalls(unittest.TestCase):
    """The program makes the calls of the statically linked C program that writes the
    same five bytes with one write, and besides them only what its output needs: the
    question whether standard output is a terminal, the block of the signals that a
    failed write would raise, the handlers that write out the output held when a signal
    ends the process (every signal held meanwhile, their stack, one action for each
    ending signal), the question whether standard output waits as a blocking stream
    does, the C library's look at the stream before its first write, and the write."""

    def test_the_write_programs_calls_and_only_what_the_output_needs(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        theirs, their_calls = traced_calls(os.environ["STATIC_WRITE_PROGRAM"])
        ours, our_calls = traced_calls(PROGRAM)
        self.assertEqual((theirs.returncode, theirs.stdout), (0, EXPECTED))
        self.assertEqual((ours.returncode, ours.stdout), (0, EXPECTED))
        their_names = [name for _, name in their_calls]
        self.assertEqual(their_names[-2:], ["write", "exit_group"], their_calls)
        start_up = their_names[:-2]
        self.assertEqual([SAME_CALL.get(name, name) for _, name in our_calls],
                         start_up + ["ioctl", "rt_sigprocmask", "rt_sigprocmask", "sigaltstack"]
                         + ["rt_sigaction"] * ENDING_SIGNALS
                         + ["rt_sigprocmask", "fcntl", "fstat", "write", "exit_group"],
                         our_calls)
        added = [line for line, _ in our_calls[len(start_up):]]
        self.assertRegex(added[0], r"ioctl\(1, TCGETS\b")
        self.assertRegex(added[1], r"rt_sigprocmask\(SIG_BLOCK, \[PIPE XFSZ\], NULL\b")
        self.assertRegex(added[2], r"rt_sigprocmask\(SIG_BLOCK, ~\[")
        self.assertRegex(added[-5], r"rt_sigprocmask\(SIG_SETMASK, \[PIPE XFSZ\], NULL\b")
        self.assertRegex(added[-4], r"fcntl(64)?\(1, F_GETFL\)")
        self.assertRegex(added[-2], r'write\(1, "-42\\r\\n", 5\)')


class RealConsole(unittest.TestCase):
    def test_value_appears_on_the_screen(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run_tool(os.path.join(SCRIPTS, "shown-value.script"), "--results", folder,
                              programs=os.path.dirname(PROGRAM))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


@unittest.skipUnless(ON_WINDOWS, "the image checks are for the Windows program")
class WindowsImage(unittest.TestCase):
    def headers(self):
        return subprocess.run([os.environ["OBJDUMP"], "-p", PROGRAM], check=True,
                              capture_output=True, text=True).stdout

    def test_console_subsystem(self):
        self.assertRegex(self.headers(), r"Subsystem\s+00000003\s+\(Windows CUI\)")

    def test_entry_point_is_the_entry_routine(self):
        headers = self.headers()
        entry = int(re.search(r"AddressOfEntryPoint\s+([0-9a-fA-F]+)", headers).group(1), 16)
        base = int(re.search(r"ImageBase\s+([0-9a-fA-F]+)", headers).group(1), 16)
        symbols = subprocess.run([os.environ["NM"], PROGRAM], check=True, capture_output=True,
                                 text=True).stdout
        routine = re.search(r"^([0-9a-fA-F]+) T EntryRoutine$", symbols, re.MULTILINE)
        self.assertIsNotNone(routine, "no EntryRoutine among the symbols")
        self.assertEqual(base + entry, int(routine.group(1), 16))

    def test_imports_kernel32_alone(self):
        self.assertEqual(re.findall(r"DLL Name: (\S+)", self.headers()), ["KERNEL32.dll"])

    def test_imports_only_the_operations_it_calls(self):
        imported = re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", self.headers(), re.MULTILINE)
        self.assertEqual(sorted(imported), ["ExitProcess", "GetConsoleMode", "GetStdHandle",
                                            "SetUnhandledExceptionFilter", "WaitForSingleObject",
                                            "WriteConsoleA", "WriteFile"])

    def test_manifest_asks_to_run_as_invoker(self):
        with open(PROGRAM, "rb") as image_file:
            image = image_file.read()
        self.assertIn(b'requestedExecutionLevel level="asInvoker" uiAccess="false"', image)
        resources = subprocess.run([os.environ["OBJDUMP"], "-h", PROGRAM], check=True,
                                   capture_output=True, text=True).stdout
        self.assertIn(".rsrc", resources)

    def test_stored_value_is_in_the_image(self):
        with open(PROGRAM, "rb") as image:
            self.assertIn(b"\xd6\xff\xff\xff", image.read())

    def test_stripped_image_is_under_8_kib(self):
        with tempfile.TemporaryDirectory() as folder:
            stripped = os.path.join(folder, "shown-value.exe")
            subprocess.run([os.environ["STRIP"], "-o", stripped, PROGRAM], check=True)
            size = os.path.getsize(stripped)
        self.assertLess(size, 8 * 1024)


if __name__ == "__main__":
    unittest.main()
