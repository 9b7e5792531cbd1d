"""Faults around a program on the library, on its real platform (Linux, or Wine for
the Windows build): standard output a file, a pipe closed early, a full device, closed
or a pipe that another program left non-blocking; standard input at its end, closed, a
file, such a pipe or a socket whose peer ended it; the terminal after SIGTERM and
SIGHUP while keys are polled and input discarded, and hung up; files in a missing
folder, read-only, held open, past the file-size limit, and named pipes with no
process at their other end; a crash after output that is still held. In each case the
program ends with exit code 0 (or by the signal or the crash) and nothing that went out
before the fault is lost."""

import os
import pty
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import termios
import time
import unittest

PROGRAM = os.environ["FAULT_PROGRAM"]
CRASH_AFTER_LINES = os.environ["CRASH_AFTER_LINES"]
WINE_RUN = os.environ.get("WINE_RUN")
ON_WINDOWS = WINE_RUN is not None


def command(*arguments):
    return ([WINE_RUN] if ON_WINDOWS else []) + [PROGRAM, *arguments]


def run(*arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, cwd=None,
        preexec_fn=None, timeout=120):
    return subprocess.run(command(*arguments), stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, cwd=cwd, preexec_fn=preexec_fn, timeout=timeout)


def numbered_lines(count):
    return b"".join(b"line %d\r\n" % line for line in range(1, count + 1)) + b"done\r\n"


class StandardOutput(unittest.TestCase):
    def test_a_file_receives_every_byte(self):
        with tempfile.TemporaryFile() as out:
            result = run("write", "500", stdout=out)
            out.seek(0)
            self.assertEqual(out.read(), numbered_lines(500))
        self.assertEqual(result.returncode, 0)

    def test_a_pipe_closed_early_keeps_what_was_read_and_ends_the_program_normally(self):
        # Far more than a pipe holds, so that the program is still writing at the close.
        expected = numbered_lines(200000)
        for kept in (0, 1, 4096, 100000):
            with self.subTest(bytes_read=kept):
                process = subprocess.Popen(command("write", "200000"),
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL)
                read = process.stdout.read(kept) if kept else b""
                process.stdout.close()
                self.assertEqual(process.wait(timeout=120), 0)
                self.assertEqual(read, expected[:kept])

    def test_a_full_device_ends_the_program_normally(self):
        with open("/dev/full", "wb") as full:
            self.assertEqual(run("write", "1000", stdout=full).returncode, 0)

    def test_a_non_blocking_pipe_whose_reader_pauses_receives_every_line(self):
        # The flag belongs to the pipe, not to the process: another program may leave it.
        reader, writer = os.pipe()
        os.set_blocking(writer, False)
        process = subprocess.Popen(command("write", "20000"), stdin=subprocess.DEVNULL,
                                   stdout=writer, stderr=subprocess.DEVNULL)
        os.close(writer)
        time.sleep(0.5)  # long enough for the pipe to fill
        with os.fdopen(reader, "rb") as received:
            self.assertEqual(received.read(), numbered_lines(20000))
        self.assertEqual(process.wait(timeout=120), 0)

    def test_closed_output_reaches_no_file_that_the_program_opens(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run("write-file", "out.bin", cwd=folder, stdout=None,
                         preexec_fn=lambda: os.close(1))
            with open(os.path.join(folder, "out.bin"), "rb") as written:
                self.assertEqual(written.read(), b"file bytes")
        self.assertEqual(result.returncode, 0)


class StandardInput(unittest.TestCase):
    def test_at_its_end_a_line_read_gives_nothing_and_a_key_wait_ends(self):
        self.assertEqual(run("lines").stdout, b"end\r\n")
        self.assertEqual(run("keys").stdout, b"key 00 00\r\nend\r\n")

    def test_a_file_gives_its_lines_and_its_bytes_as_keys(self):
        lines = (b"one\r\ntwo\nthree is far longer than fifteen\n\n"
                 b"carriage\rreturn inside\nlast without an end")
        expected = (b"3 [one]\r\n3 [two]\r\n15 [three is far lo]\r\n0 []\r\n"
                    b"15 [carriage\rreturn]\r\n15 [last without an]\r\nend\r\n")
        with tempfile.TemporaryFile() as typed:
            typed.write(lines)
            typed.seek(0)
            self.assertEqual(run("lines", stdin=typed).stdout, expected)
            typed.seek(0)
            typed.truncate()
            typed.write(b"a\r\x1b")
            typed.seek(0)
            self.assertEqual(run("keys", stdin=typed).stdout,
                             b"key 61 00\r\nkey 0D 00\r\nkey 1B 00\r\nkey 00 00\r\nend\r\n")

    def test_a_non_blocking_pipe_is_waited_for(self):
        reader, writer = os.pipe()
        os.set_blocking(reader, False)
        os.write(writer, b"one\n")
        process = subprocess.Popen(command("lines"), stdin=reader, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        os.close(reader)
        time.sleep(0.3)
        os.write(writer, b"two\nq")
        os.close(writer)
        output, _ = process.communicate(timeout=60)
        self.assertEqual(output, b"3 [one]\r\n3 [two]\r\n1 [q]\r\nend\r\n")

    def test_a_socket_ends_its_keys_however_its_peer_ends_it(self):
        def socket_pair():
            return socket.socketpair()

        def tcp_connection():
            with socket.create_server(("127.0.0.1", 0)) as server:
                program_end = socket.create_connection(server.getsockname())
                return program_end, server.accept()[0]

        endings = {"shut down for writing": lambda peer: peer.shutdown(socket.SHUT_WR),
                   "closed": lambda peer: peer.close()}
        for connect, ending in ((socket_pair, "shut down for writing"), (socket_pair, "closed"),
                                (tcp_connection, "closed")):
            with self.subTest(connection=connect.__name__, ending=ending):
                program_end, peer = connect()
                peer.sendall(b"xy")
                endings[ending](peer)
                with program_end:
                    result = run("keys", stdin=program_end, timeout=30)
                peer.close()
                self.assertEqual(result.stdout,
                                 b"key 78 00\r\nkey 79 00\r\nkey 00 00\r\nend\r\n")

    def test_closed_input_reads_as_its_end(self):
        for arguments, expected in ((["lines"], b"end\r\n"),
                                    (["keys"], b"key 00 00\r\nend\r\n")):
            with self.subTest(arguments=arguments):
                result = run(*arguments, stdin=None, preexec_fn=lambda: os.close(0))
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.returncode, 0)


@unittest.skipIf(ON_WINDOWS, "the terminal settings are a Linux terminal's")
@unittest.skipIf(shutil.which("strace") is None, "no strace to time the signal")
class TerminalAfterASignal(unittest.TestCase):
    """The signal comes right as the layer has taken the terminal out of its line mode:
    while keys are polled, and while the rest of a line too long for its buffer is
    dropped. strace times it: a first run finds the call that sets the terminal so, a
    second run raises the signal as that call returns. Then the terminal must have its
    settings from before the program started."""

    TYPED = {"poll": b"", "drop": b"a line longer than two bytes\r"}

    def run_in_terminal(self, mode, strace_options):
        controller, terminal = pty.openpty()
        try:
            before = termios.tcgetattr(terminal)
            process = subprocess.Popen(["strace", "-qq", "-e", "trace=ioctl", *strace_options,
                                        *command(mode)],
                                       stdin=terminal, stdout=terminal, stderr=terminal,
                                       start_new_session=True)
            output = b""
            deadline = time.monotonic() + 30
            while b"ready" not in output and time.monotonic() < deadline:
                if select.select([controller], [], [], 0.1)[0]:
                    output += os.read(controller, 4096)
            self.assertIn(b"ready", output)
            os.write(controller, self.TYPED[mode])
            try:
                code = process.wait(timeout=2)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)  # strace and the program alike
                code = process.wait(timeout=30)
            return code, before, termios.tcgetattr(terminal)
        finally:
            os.close(controller)
            os.close(terminal)

    def first_call_out_of_line_mode(self, mode):
        """The number of the ioctl call that first sets the terminal without ISIG."""
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "trace")
            self.run_in_terminal(mode, ["-o", trace])
            with open(trace) as calls:
                ioctls = [line for line in calls if line.startswith("ioctl(")]
        for number, call in enumerate(ioctls, 1):
            if re.search(r"TCSETS\w*, \{", call) and not re.search(r"c_lflag=[^,]*\bISIG\b", call):
                return number
        self.fail("the program never took the terminal out of its line mode")

    def test_sigterm_and_sighup_at_a_key_poll_and_at_a_dropped_rest(self):
        for mode in ("poll", "drop"):
            number = self.first_call_out_of_line_mode(mode)
            for sent in (signal.SIGTERM, signal.SIGHUP):
                with self.subTest(mode=mode, signal=sent.name):
                    code, before, after = self.run_in_terminal(
                        mode, ["-o", "/dev/null",
                               "-e", "inject=ioctl:signal=%s:when=%d" % (sent.name, number)])
                    self.assertEqual(code, -sent)
                    self.assertEqual(after, before)


@unittest.skipIf(ON_WINDOWS, "a hang-up is a Linux terminal's")
class HungUpTerminal(unittest.TestCase):
    def test_ends_a_key_wait_as_the_end_of_input_does(self):
        # A program that ignores SIGHUP, as one started with nohup does, outlives it.
        controller, terminal = pty.openpty()
        process = subprocess.Popen(
            command("keys"), stdin=terminal, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        try:
            deadline = time.monotonic() + 30
            while termios.tcgetattr(terminal)[3] & termios.ICANON:
                self.assertLess(time.monotonic(), deadline, "keys were never polled")
                time.sleep(0.01)
            os.close(controller)
            os.close(terminal)
            output, _ = process.communicate(timeout=30)
        finally:
            process.kill()
            process.wait()
        self.assertEqual(output, b"key 00 00\r\nend\r\n")
        self.assertEqual(process.returncode, 0)


def without_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


# The sanitizers' run-time takes the fault signals for its own report, and ends the
# process without the layer's handlers: for these runs it leaves them to the program.
CRASH_ENVIRONMENT = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [
    os.environ.get("ASAN_OPTIONS", ""), "handle_segv=0", "handle_sigbus=0", "handle_sigfpe=0",
    "handle_abort=0", "detect_leaks=0"])))


class CrashAfterOutput(unittest.TestCase):
    """Three lines written, then a crash: every line arrives, on a pipe and in a file,
    although the output was held when the process crashed. On Linux the process then
    ends by the signal of the crash. A program that did not crash would not end: the
    library's does not after its crash, the C one writes "after the crash"."""

    def crash(self, program_command, how, output):
        with self.subTest(how=how, output=output), tempfile.TemporaryFile() as out:
            # Wine's debugger keeps a pipe of standard error open for a second after the
            # crash: the report goes nowhere.
            result = subprocess.run(program_command, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE if output == "pipe" else out,
                                    stderr=subprocess.DEVNULL, preexec_fn=without_core_files,
                                    env=CRASH_ENVIRONMENT, timeout=120)
            out.seek(0)
            return result, result.stdout if output == "pipe" else out.read()

    def check(self, program_command, how, expected, signal_number):
        for output in ("pipe", "file"):
            result, written = self.crash(program_command, how, output)
            # Under Wine, the report of Wine's debugger follows on standard output; the
            # exit code is Wine's to give (the exception's code, and 0 seen once while
            # many Wine programs ran at the same time).
            self.assertEqual(written[:len(expected)], expected, written)
            self.assertNotIn(b"after the crash", written)
            if not ON_WINDOWS:
                self.assertEqual(result.returncode, -signal_number)

    def test_a_program_on_the_library_keeps_its_lines(self):
        for how, signal_number in (("null", signal.SIGSEGV), ("divide", signal.SIGFPE)):
            self.check(command("lines-then", how), how, b"line 1\r\nline 2\r\nline 3\r\n",
                       signal_number)

    def test_a_c_program_keeps_the_lines_of_the_library_and_of_printf(self):
        line_end = b"\r\n" if ON_WINDOWS else b"\n"
        expected = (b"line 1 of the library\r\nline 2 of printf" + line_end +
                    b"line 3 of the library\r\n")
        for how, signal_number in (("null", signal.SIGSEGV), ("divide", signal.SIGFPE),
                                   ("abort", signal.SIGABRT)):
            self.check(([WINE_RUN] if ON_WINDOWS else []) + [CRASH_AFTER_LINES, how], how,
                       expected, signal_number)


def drop_privileges():
    os.setgid(65534)
    os.setuid(65534)


class Files(unittest.TestCase):
    def test_a_file_in_a_missing_folder_is_not_created(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run("create", "no-such-folder/new.txt", cwd=folder)
            self.assertEqual(os.listdir(folder), [])
        self.assertEqual(result.stdout, b"create error 3\r\n")
        self.assertEqual(result.returncode, 0)

    @unittest.skipIf(ON_WINDOWS, "Wine run by root does not enforce the read-only attribute, "
                     "and its prefix belongs to root alone")
    def test_a_read_only_file_is_neither_emptied_nor_written(self):
        # Root writes to any file whatever its mode: the program runs as nobody then.
        as_root = os.geteuid() == 0
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "read-only.txt")
            with open(name, "wb") as old:
                old.write(b"old contents")
            os.chmod(name, 0o444)
            if as_root:
                os.chmod(folder, 0o777)
            result = run("create", name, preexec_fn=drop_privileges if as_root else None)
            with open(name, "rb") as kept:
                self.assertEqual(kept.read(), b"old contents")
        self.assertEqual(result.stdout, b"create error 5\r\n")
        self.assertEqual(result.returncode, 0)

    @unittest.skipIf(ON_WINDOWS, "Wine's server, which opens the files, stays outside the "
                     "private mount namespace of the test")
    def test_a_read_only_mount_keeps_its_file_and_takes_no_new_one(self):
        # A private mount namespace with a small file system mounted read-only: real for
        # root as well. Without the rights to mount, the case cannot be made.
        with tempfile.TemporaryDirectory() as folder:
            script = ('mount -t tmpfs -o size=64k none "$1" && printf "old contents" > "$1/old.txt" '
                      '&& mount -o remount,ro "$1" || exit 99; "$2" create "$1/old.txt"; '
                      '"$2" create "$1/new.txt"; cat "$1/old.txt"; ls "$1"')
            try:
                result = subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", folder, PROGRAM],
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            except FileNotFoundError:
                self.skipTest("no unshare")
            if result.returncode == 99 or b"unshare failed" in result.stderr:
                self.skipTest("no rights to mount a file system here")
        self.assertEqual(result.stdout, b"create error 5\r\ncreate error 5\r\nold contentsold.txt\n")

    def test_a_held_file_is_opened_by_no_one_else_and_kept_whole(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run("hold", "held.txt", cwd=folder)
            with open(os.path.join(folder, "held.txt"), "rb") as held:
                self.assertEqual(held.read(), b"kept")
        self.assertEqual(result.stdout, b"create handle\r\nopen while held error 32\r\n"
                         b"create while held error 32\r\nwrote 4\r\nopen after close handle\r\n")
        self.assertEqual(result.returncode, 0)

    @unittest.skipIf(ON_WINDOWS, "the file-size limit is a Linux process's")
    def test_the_file_size_limit_makes_writes_short_and_the_program_go_on(self):
        def limit_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (1500, 1500))

        with tempfile.TemporaryDirectory() as folder:
            result = run("fill", "full.bin", cwd=folder, preexec_fn=limit_files)
            self.assertEqual(os.path.getsize(os.path.join(folder, "full.bin")), 1500)
        self.assertEqual(result.stdout, b"create handle\r\nwrote 1000\r\nwrote 500 error 112\r\n"
                         b"wrote 0 error 112\r\n")
        self.assertEqual(result.returncode, 0)
        with tempfile.TemporaryFile() as out:
            result = run("write", "500", stdout=out, preexec_fn=limit_files)
            out.seek(0)
            self.assertEqual(out.read(), numbered_lines(500)[:1500])
        self.assertEqual(result.returncode, 0)

    @unittest.skipIf(ON_WINDOWS, "a named pipe in the file system is a Linux file")
    def test_a_named_pipe_opens_at_once_with_a_process_at_its_other_end_and_fails_without(self):
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "pipe")
            os.mkfifo(name)
            # 233: no process is at the other end of the pipe.
            self.assertEqual(run("read", name, timeout=30).stdout, b"open error 233\r\n")
            self.assertEqual(run("create", name, timeout=30).stdout, b"create error 233\r\n")
            peer = os.open(name, os.O_RDWR | os.O_NONBLOCK)  # either end: reads and writes
            try:
                os.write(peer, b"abc")
                self.assertEqual(run("read", name, timeout=30).stdout,
                                 b"open handle\r\nread 3 [abc]\r\n")
                self.assertEqual(run("create", name, timeout=30).stdout,
                                 b"create handle\r\nwrote 3\r\n")
                self.assertEqual(os.read(peer, 16), b"new")
            finally:
                os.close(peer)


if __name__ == "__main__":
    unittest.main()
