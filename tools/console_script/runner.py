"""One program in a pseudo-terminal of its own, its output read into a screen.

The program leads a new session with the terminal as its controlling terminal, as a
program started from a shell in a terminal window would. Its terminal's size is set
before it starts: a Wine console takes its size once, at start.
"""

import errno
import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time

from .terminal import Screen

READ_SIZE = 65536
# What is read at most before the screen is looked at again.
READ_BATCH = 1024 * 1024

# A program's output kept for its transcript; a flood beyond it is counted, not kept.
TRANSCRIPT_LIMIT = 16 * 1024 * 1024

# The number of read() on x86 with 32-bit and with 64-bit words.
READ_SYSCALL = {32: 3, 64: 0}

# How long the terminal may stay open after the program has ended: under Wine its
# console host draws the last output and closes the terminal a moment later.
CLOSING_TIME = 2.0


class ProgramRun:
    def __init__(self, command, rows, columns, environment, folder=None):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.settings_before = termios.tcgetattr(slave)
        self.screen = Screen(rows, columns)
        self.output = bytearray()
        self.output_size = 0
        # What went each way and when, for the transcript: (seconds, "out", "in" or
        # "start", bytes).
        self.events = []
        self.started = time.monotonic()
        self.terminal_closed = False
        self.ended_at = None
        self.status = None  # the exit code, or minus the signal, once it has ended
        try:
            self.process = subprocess.Popen(
                command, stdin=slave, stdout=slave, stderr=slave, env=environment, cwd=folder,
                start_new_session=True, preexec_fn=take_terminal, close_fds=True)
        except OSError:
            os.close(slave)
            self.close()
            raise
        os.close(slave)
        self.pid = self.process.pid
        self.events.append((0.0, "start", f"{' '.join(command)} (process {self.pid})".encode()))
        os.set_blocking(self.master, False)

    # ----- output ---------------------------------------------------------------

    def read_until(self, deadline, condition=lambda: False):
        """Reads output into the screen until condition() holds or the deadline has
        passed; gives condition()'s last value. Once the program has ended, it stops
        as soon as nothing more can come."""
        while not condition() and not self.terminal_closed:
            now = time.monotonic()
            if self.ended_at is None and self.ended():
                self.ended_at = now
            if self.ended_at is not None:
                deadline = min(deadline, self.ended_at + CLOSING_TIME)
            if now >= deadline:
                break
            self._read(deadline)
        return condition()

    def pause(self, seconds):
        """Keeps reading output for the given time."""
        self.read_until(time.monotonic() + seconds)

    def _read(self, deadline):
        """Waits for output until the deadline (a twentieth of a second at most), then
        takes all there is, up to a screen-check's worth of a flood."""
        wait = max(0.0, min(deadline - time.monotonic(), 0.05))
        if not select.select([self.master], [], [], wait)[0]:
            return
        data = bytearray()
        while len(data) < READ_BATCH:
            try:
                piece = os.read(self.master, READ_SIZE)
            except BlockingIOError:
                break
            except OSError as error:
                # EIO: every holder of the terminal's other side has closed it.
                if error.errno != errno.EIO:
                    raise
                piece = b""
            if not piece:
                self.terminal_closed = True
                break
            data += piece
        if not data:
            return
        self.screen.feed(bytes(data))
        self.output_size += len(data)
        kept = data[:max(0, TRANSCRIPT_LIMIT - len(self.output))]
        if kept:
            self.output += kept
            self.events.append((self.elapsed(), "out", bytes(kept)))

    def elapsed(self):
        return time.monotonic() - self.started

    # ----- input ----------------------------------------------------------------

    def write(self, data):
        """Sends bytes as typed at the keyboard, with one write."""
        self.events.append((self.elapsed(), "in", bytes(data)))
        os.write(self.master, data)

    def settings(self):
        """The terminal's settings as they are now (the master gives the slave's)."""
        return termios.tcgetattr(self.master)

    def echoes(self):
        """Whether the terminal itself echoes what is typed (a Wine console turns
        that off when its program first asks for input)."""
        return bool(self.settings()[3] & termios.ECHO)

    def reads_input(self):
        """Whether the program waits for what is typed: its terminal reads keys one by
        one with no echo (a key poll, a Wine console), or a thread of it is blocked in
        a read of a terminal (a line read). A key typed before that, while the program
        is on its way to turning echo off, would be echoed by the terminal."""
        if not self.echoes():
            return True
        try:
            tasks = os.listdir(f"/proc/{self.pid}/task")
        except OSError:
            return False
        return any(self._blocked_in_read(task) for task in tasks)

    def _blocked_in_read(self, task):
        """Whether the thread waits in a read of a terminal."""
        try:
            with open(f"/proc/{self.pid}/task/{task}/syscall") as syscall:
                fields = syscall.read().split()
            if fields[0] != str(READ_SYSCALL[self._word_size()]):
                return False
            source = os.readlink(f"/proc/{self.pid}/fd/{int(fields[1], 16)}")
        except (OSError, IndexError, ValueError):
            return False
        return source.startswith(("/dev/pts/", "/dev/tty"))

    def _word_size(self):
        """32 or 64: the system call numbers depend on it. Read anew each time: a
        program may start as a script and go on as what the script runs."""
        try:
            with open(f"/proc/{self.pid}/exe", "rb") as program:
                return 32 if program.read(5)[4:5] == b"\x01" else 64
        except OSError:
            return 64

    def end_of_file_character(self):
        return self.settings()[6][termios.VEOF]

    def switch_off_stop_key(self):
        """The terminal's stop key (Ctrl+Z) becomes a byte like any other, for this
        terminal alone; its other signal keys stay."""
        settings = self.settings()
        settings[6][termios.VSUSP] = b"\0"  # no character: the key is switched off
        termios.tcsetattr(self.master, termios.TCSANOW, settings)

    # ----- the process ------------------------------------------------------------

    def ended(self):
        """Whether the program has ended. It is left a zombie until stop(): while it
        is one, its number, which is its session's, goes to no other process."""
        if self.status is None:
            try:
                info = os.waitid(os.P_PID, self.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
            except ChildProcessError:
                info = None
            if info is not None:
                self.status = (info.si_status if info.si_code == os.CLD_EXITED
                               else -info.si_status)
        return self.status is not None

    def wait_for_end(self, deadline):
        """The exit status once the program has ended (a signal as its negative
        number), or None at the deadline. Output goes on being read meanwhile."""
        self.read_until(deadline, self.ended)
        # The terminal closes as the program exits, a moment before it has ended.
        while self.terminal_closed and not self.ended() and time.monotonic() < deadline:
            time.sleep(0.005)
        return self.status

    def session_processes(self):
        """Every live process left in the program's session: under Wine its console
        host and whatever else it started there. Zombies have ended already."""
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                session, state = session_of(int(entry))
                if session == self.pid and state != "Z":
                    found.append(int(entry))
        return found

    def settle(self, seconds):
        """After the program's end: reads until its terminal has closed and its
        session is empty (under Wine its console host ends a moment after it), for at
        most the given time."""
        deadline = time.monotonic() + seconds
        self.read_until(deadline, lambda: self.terminal_closed)
        while self.session_processes() and time.monotonic() < deadline:
            time.sleep(0.01)

    def stop(self):
        """Ends the program, if it still runs, and everything left in its session;
        gives the process number and name of each that was still running."""
        running = [] if self.ended() else [self.pid]
        running += [pid for pid in self.session_processes() if pid != self.pid]
        running = [(pid, process_name(pid)) for pid in running]
        for pid, _ in running:
            kill_in_session(pid, self.pid)
        deadline = time.monotonic() + CLOSING_TIME
        while self.session_processes() and time.monotonic() < deadline:
            self._read(deadline)
        # Only now: until the program is waited for, its session's number is its own.
        self.process.wait()
        if self.status is None:
            self.status = self.process.returncode
        return running

    def close(self):
        if self.master is not None:
            os.close(self.master)
            self.master = None
        self.screen.close()


def take_terminal():
    """In the new process, after setsid: its standard input becomes its controlling
    terminal."""
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def session_of(pid):
    """A process's session and its state (Z for a zombie)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
    except OSError:
        return None, None
    return int(fields[3]), fields[0].decode()  # after it: parent, process group, session


def kill_in_session(pid, session):
    """Kills the process if it is still the one in the session: a number is pinned to
    its process for the check and the signal."""
    try:
        handle = os.pidfd_open(pid)
    except OSError:
        return
    try:
        if session_of(pid)[0] == session:
            signal.pidfd_send_signal(handle, signal.SIGKILL)
    except ProcessLookupError:
        pass
    finally:
        os.close(handle)


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return "?"
