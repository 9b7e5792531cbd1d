"""The probe on a pseudo-terminal of its own, for the tests of the posix layer's console.

The probe program makes the console calls that its arguments name and reports what
each gave on descriptor 3. It runs as the foreground job of a session of its own on
the terminal, as a shell with job control starts a program, so that the terminal's
signals and stops reach it as they would at a desk.
"""

import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import termios
import threading
import time

PROBE = os.environ["TERMINAL_PROBE"]


# The session leader on the terminal: starts the probe as a job in a process group of
# its own in the foreground, waits for it and ends with its status (128 + the signal
# when a signal ended it).
JOB_CONTROL = r"""
import fcntl, os, resource, signal, sys, termios, time
resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
fcntl.ioctl(0, termios.TIOCSCTTY, 0)
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
report = int(sys.argv[1])
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    while os.tcgetpgrp(0) != os.getpgrp():
        time.sleep(0.001)
    # As a shell starts a program: Python's ignored signals back to their defaults.
    for default in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(default, signal.SIG_DFL)
    os.dup2(report, 3)
    os.execv(sys.argv[2], sys.argv[2:])
try:
    os.setpgid(pid, pid)
except OSError:
    pass
os.tcsetpgrp(0, pid)
status = os.waitpid(pid, 0)[1]
code = os.waitstatus_to_exitcode(status)
sys.exit(128 - code if code < 0 else code)
"""


def eventually(condition, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return condition()


# Under the sanitizers the fatal signals stay the layer's, whose handling is under test.
PROBE_ENVIRONMENT = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [
    os.environ.get("ASAN_OPTIONS", ""),
    "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0"])))


# LeakSanitizer stops a program that is traced, at its exit: a traced probe goes without it.
TRACED_PROBE_ENVIRONMENT = dict(PROBE_ENVIRONMENT, ASAN_OPTIONS=PROBE_ENVIRONMENT["ASAN_OPTIONS"]
                                + ":detect_leaks=0")


class Probe:
    """The probe on a terminal of its own; with a tracer, the probe runs under it (the
    tracer's arguments, then the probe's); input_flags are set on the terminal's own
    input settings before it starts."""

    def __init__(self, *steps, columns=80, rows=24, non_blocking=False, tracer=(),
                 input_flags=0):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if input_flags:
            settings = termios.tcgetattr(self.slave)
            settings[0] |= input_flags
            termios.tcsetattr(self.slave, termios.TCSANOW, settings)
        # The flag belongs to the open terminal, which the probe shares.
        os.set_blocking(self.slave, not non_blocking)
        self.before = termios.tcgetattr(self.slave)
        report_read, report_write = os.pipe()
        self.reports = os.fdopen(report_read, "rb", buffering=0)
        self.pending = b""
        program = [shutil.which(tracer[0]), *tracer[1:], PROBE] if tracer else [PROBE]
        self.process = subprocess.Popen(
            [sys.executable, "-c", JOB_CONTROL, str(report_write), *program, *steps],
            stdin=self.slave, stdout=self.slave, stderr=self.slave,
            pass_fds=(report_write,), start_new_session=True,
            env=TRACED_PROBE_ENVIRONMENT if tracer else PROBE_ENVIRONMENT)
        os.close(report_write)
        self.received = bytearray()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.received += chunk

    def report(self, timeout=10):
        """The probe's next report line."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            ready = select.select([self.reports], [], [], max(left, 0))[0]
            if not ready:
                raise TimeoutError(f"no report; the terminal shows {self.output()!r}")
            chunk = self.reports.read(4096)
            if not chunk:
                raise EOFError(f"the probe ended; the terminal shows {self.output()!r}")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def type(self, data):
        os.write(self.master, data)

    def settings(self):
        return termios.tcgetattr(self.slave)

    def output(self):
        with self.lock:
            return bytes(self.received)

    def wait(self, timeout=20):
        code = self.process.wait(timeout=timeout)
        # What the probe wrote last may still be on its way through the terminal.
        time.sleep(0.05)
        return code

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        # The reader ends once nothing holds the terminal open; until then its descriptor
        # must stay the terminal's, not a number that the next probe's terminal takes.
        os.close(self.slave)
        self.reader.join(timeout=10)
        os.close(self.master)
        self.reports.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def is_raw(settings):
    """No line editing and no echo: set up for keys (signals follow the mode)."""
    return not settings[3] & (termios.ICANON | termios.ECHO)


def type_until_reported(probe, data):
    """Types data once, and gives what the poll that takes it reports: a key that no poll
    takes times the report out."""
    probe.type(data)
    return probe.report(timeout=5)


def line_report(data):
    return f"read 1 {len(data)} {data.hex().upper()}"
