"""One program in a pseudo-terminal of its own, its output read into a screen.

The program leads a new session with the terminal as its controlling terminal, as a
program started from a shell in a terminal window would. Its terminal's size is set
before it starts: a Wine console takes its size once, at start.
"""

import errno
import fcntl
import itertools
import os
import re
import select
import signal
import struct
import subprocess
import termios
import time

from . import sandbox, waiting
from .terminal import Screen

READ_SIZE = 65536
# What is read at most before the screen is looked at again.
READ_BATCH = 1024 * 1024

# A program's output kept for its transcript; a flood beyond it is counted, not kept.
OUTPUT_CAP = 1024 * 1024

# Every process of a run carries this in its environment, with a value of the run's
# own: a process that leaves the program's session is still found by it.
MARK = "CONSOLE_SCRIPT_RUN"
_runs = itertools.count(1)

# Wine's own lines on the terminal, written around the console host: its report of a
# fault, and what it says as it makes a prefix. They are not the program's screen.
WINE_MARK = b"wine: "
# A line's start, past the console host's sequences there (it shows the cursor again
# before Wine writes), then Wine's mark.
CONTROL_SEQUENCE = rb"\x1b\[[0-9;?]*[A-Za-z]"
WINE_START = re.compile(rb"(?:(?<=[\r\n])|\A)(?:" + CONTROL_SEQUENCE + rb")*(wine: )")
LINE_START_SO_FAR = re.compile(rb"(?:" + CONTROL_SEQUENCE + rb")*(?P<rest>.*)", re.DOTALL)
UNENDED_SEQUENCE = re.compile(rb"\x1b(?:\[[0-9;?]*)?")


def wine_lines_out(data, at_line_start):
    """Takes Wine's own lines (at a line's start, from "wine: " to the line feed) out of
    what the terminal got: gives the rest, Wine's lines, and the end of data held back
    for the next read, where a line at its start has not ended and may be Wine's (one
    read may end inside a line, the next read hold the rest: given again before that
    read, it begins where a line of Wine's may). at_line_start: whether data begins a
    line."""
    rest, lines = bytearray(), []
    place = 0
    while True:
        found = WINE_START.search(data, place)
        if found is not None and found.start() == 0 and not at_line_start:
            found = WINE_START.search(data, 1)
        if found is None:
            break
        start = found.start(1)
        line_end = data.find(b"\n", start)
        rest += data[place:start]
        if line_end < 0:
            return bytes(rest), lines, data[start:]
        lines.append(data[start:line_end].rstrip(b"\r").decode("utf-8", "replace"))
        place = line_end + 1
    tail = data[place:]
    cut = max(tail.rfind(b"\r"), tail.rfind(b"\n")) + 1
    last = tail[cut:]
    if last and (cut > 0 or place > 0 or at_line_start):
        so_far = LINE_START_SO_FAR.fullmatch(last).group("rest")
        if WINE_MARK.startswith(so_far) or UNENDED_SEQUENCE.fullmatch(so_far):
            return bytes(rest + tail[:cut]), lines, last
    return bytes(rest + tail), lines, b""

# Processes that Wine starts for itself, whichever program asked: not the program's. In
# the sandbox the program's run has a server of its own too.
WINE_HELPERS = {"explorer.exe", "services.exe", "winedevice.exe", "plugplay.exe",
                "svchost.exe", "rpcss.exe", "wineboot.exe", "conhost.exe", "wineserver",
                "wineserver32", "wineserver64"}

# How long the terminal may stay open after the program has ended: under Wine its
# console host draws the last output and closes the terminal a moment later.
CLOSING_TIME = 2.0
# After a Linux program's end: what it wrote has all been read once nothing more has
# come for this long.
QUIET = 0.05


class ProgramRun:
    """on_wine: the program runs under Wine, whose own lines are kept apart from its
    screen. sandbox: a Sandbox to run it in, behind the launcher. limits: a function
    that sets the new process's resource limits."""

    def __init__(self, command, rows, columns, environment, folder=None, on_wine=False,
                 output_cap=OUTPUT_CAP, sandbox=None, limits=None):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.settings_before = termios.tcgetattr(slave)
        self.terminal_path = os.ttyname(slave)
        self.screen = Screen(rows, columns)
        self.on_wine = on_wine
        self.output_cap = output_cap
        self.output = bytearray()
        self.output_size = 0
        self.last_output_at = None  # when output came last
        self.wine_lines = []  # Wine's own lines, taken out of the output
        self._held = b""  # the start of a line that may be Wine's, not yet shown
        self._at_line_start = True  # what the screen was given last ended a line
        self.stop_when_flooded = False  # a wait ends once the program has flooded
        self.mark = f"{os.getpid()}-{next(_runs)}-{os.urandom(4).hex()}"
        environment = dict(environment, **{MARK: self.mark})
        # What went each way and when, for the transcript: (seconds, "out", "in" or
        # "start", bytes).
        self.events = []
        self.started = time.monotonic()
        self.terminal_closed = False
        self.ended_at = None
        self.status = None  # the exit code, or minus the signal, once it has ended
        self.sandboxed = sandbox is not None
        self.report, report_end, shown = None, None, command
        if sandbox is not None:
            self.report, report_end = os.pipe()
            command = sandbox.wrap(command, report_end)
        self.report_text = b""
        self.program_pid = None  # the program itself, once the launcher has said
        self.left_in_sandbox = []  # (pid, name) the launcher found after the program
        try:
            self.process = subprocess.Popen(
                command, stdin=slave, stdout=slave, stderr=slave, env=environment, cwd=folder,
                start_new_session=True, preexec_fn=starter(limits), close_fds=True,
                pass_fds=(report_end,) if report_end is not None else ())
        except OSError:
            os.close(slave)
            if report_end is not None:
                os.close(report_end)
            self.close()
            raise
        os.close(slave)
        if report_end is not None:
            os.close(report_end)
            os.set_blocking(self.report, False)
        self.pid = self.process.pid
        if not self.sandboxed:
            self.program_pid = self.pid
        self.events.append((0.0, "start", f"{' '.join(shown)} (process {self.pid}"
                            f"{', in the sandbox' if self.sandboxed else ''})".encode()))
        os.set_blocking(self.master, False)
        self.watch = waiting.InputWatch(self.program_processes, self.program_pid,
                                        self.terminal_path, on_wine, self.echoes,
                                        self.settings, lambda: self.output_size)

    # ----- output ---------------------------------------------------------------

    def read_until(self, deadline, condition=lambda: False):
        """Reads output into the screen until condition() holds or the deadline has
        passed; gives condition()'s last value. Once the program has ended, it stops
        as soon as nothing more can come."""
        while (not condition() and not self.terminal_closed
               and not (self.stop_when_flooded and self.flooded)):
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
            # Nothing more came: what was held back is the program's.
            self._show(self._held)
            self._held = b""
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
            self._show_held_at_close()
            return
        self.last_output_at = time.monotonic()
        self.output_size += len(data)
        kept = data[:max(0, self.output_cap - len(self.output))]
        if kept:
            self.output += kept
            self.events.append((self.elapsed(), "out", bytes(kept)))
        if self.on_wine:
            # What was held back begins where a line of Wine's may begin.
            data, lines, self._held = wine_lines_out(
                self._held + bytes(data), self._at_line_start or bool(self._held))
            self.wine_lines += lines
        self._show(bytes(data))
        self._show_held_at_close()

    def _show_held_at_close(self):
        if self.terminal_closed:
            self._show(self._held)
            self._held = b""

    def _show(self, data):
        if data:
            self._at_line_start = data[-1:] in (b"\r", b"\n")
            self.screen.feed(data)

    @property
    def flooded(self):
        """Whether the program wrote more than is kept of it."""
        return self.output_size > self.output_cap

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
        """Whether the program waits for what is typed and has taken what was typed
        before (see waiting.py)."""
        self._read_report()
        self.watch.program_pid = self.program_pid
        return self.watch.ready()

    def typed(self, data, ahead=False):
        """Called as the key's bytes are typed; ahead: whether or not the program
        waits."""
        self.watch.typed(data, ahead)

    def end_of_file_character(self):
        return self.settings()[6][termios.VEOF]

    def switch_off_stop_key(self):
        """The terminal's stop key (Ctrl+Z) becomes a byte like any other, for this
        terminal alone; its other signal keys stay."""
        settings = self.settings()
        settings[6][termios.VSUSP] = b"\0"  # no character: the key is switched off
        termios.tcsetattr(self.master, termios.TCSANOW, settings)

    # ----- the process ------------------------------------------------------------

    def _read_report(self):
        """What the launcher in the sandbox has said: the program's number, its end."""
        if self.report is None:
            return
        try:
            while True:
                piece = os.read(self.report, 256)
                if not piece:
                    break
                self.report_text += piece
        except BlockingIOError:
            pass
        self.left_in_sandbox = []
        for line in self.report_text.decode(errors="replace").splitlines():
            word, _, number = line.partition(" ")
            if word == "left":
                pid, _, name = number.partition(" ")
                self.left_in_sandbox.append((int(pid), name))
            elif word == "pid" and self.on_wine and self.program_pid is None:
                # The launcher's number is the sandbox's own: the program is the process
                # of the run that has it there.
                self.program_pid = self.outside_number(int(number))
            elif word == "exit":
                self.status = int(number)
            elif word == "signal":
                self.status = -int(number)

    def outside_number(self, inside):
        """The process of the run whose number in the sandbox is the one given."""
        for pid in self.run_processes():
            numbers = namespace_numbers(pid)
            if len(numbers) > 1 and numbers[-1] == inside:
                return pid
        return None

    def ended(self):
        """Whether the program has ended. It is left a zombie until stop(): while it
        is one, its number, which is its session's, goes to no other process. In the
        sandbox the launcher says how the program ended."""
        if self.status is None:
            self._read_report()
        if self.status is None:
            try:
                info = os.waitid(os.P_PID, self.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
            except ChildProcessError:
                info = None
            if info is not None:
                self._read_report()
                if self.status is None:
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

    def run_processes(self):
        """The session's processes and every other live one that carries the run's
        mark: those that left the session (setsid, a daemon) and kept their
        environment."""
        found = set(self.session_processes())
        mark = f"{MARK}={self.mark}".encode()
        for entry in os.listdir("/proc"):
            if entry.isdigit() and int(entry) not in found and carries(int(entry), mark):
                found.add(int(entry))
        return sorted(found)

    def machinery(self):
        """The sandbox's own processes and its launcher."""
        if not self.sandboxed:
            return []
        return [pid for pid in self.run_processes()
                if process_name(pid) == "bwrap" or is_launcher(pid)]

    def program_pids(self, machinery):
        """The program itself: what the launcher started, or what was started. (What
        else the sandbox's first process has for a child is an orphan it took in.)"""
        if not self.sandboxed:
            return {self.pid}
        launchers = {pid for pid in machinery if process_name(pid) != "bwrap"}
        return {pid for pid in self.run_processes() if parent_of(pid) in launchers
                and pid not in machinery}

    def program_processes(self):
        """The run's processes without the sandbox's own and its launcher's."""
        return [pid for pid in self.run_processes()
                if process_name(pid) != "bwrap" and not is_launcher(pid)]

    def belongs(self, pid):
        return (session_of(pid)[0] == self.pid
                or carries(pid, f"{MARK}={self.mark}".encode()))

    def settle(self, seconds):
        """After the program's end: reads what it wrote last, for at most the given
        time. Under Wine its console host draws it and ends a moment after the program;
        on Linux it has all come once nothing more comes for a moment. A process left
        behind that keeps the terminal open is not waited for: the end of the run ends
        it."""
        began = time.monotonic()
        deadline = began + seconds
        if self.on_wine:
            self.read_until(deadline, lambda: self.terminal_closed or not self.console_hosts())
            while self.console_hosts() and time.monotonic() < deadline:
                time.sleep(0.01)
            self.read_until(min(deadline, time.monotonic() + QUIET))
        else:
            self.read_until(deadline, lambda: time.monotonic() - max(
                began, self.last_output_at or 0.0) >= QUIET)

    def console_hosts(self):
        return [pid for pid in self.session_processes()
                if process_name(pid) == waiting.CONSOLE_HOST]

    def stop(self):
        """Ends the program, if it still runs, and everything left of its run, in its
        session or carrying its mark; gives the process number and name of each that
        was still running, the program first (in the sandbox, the sandbox itself), and
        never the sandbox's own processes after it."""
        machinery = set(self.machinery())
        program = self.program_pids(machinery)
        running = [] if self.ended() else [self.pid]
        running += [pid for pid in self.run_processes() if pid != self.pid
                    and pid not in machinery and pid not in program]
        running = [(pid, process_name(pid)) for pid in running]
        for pid in machinery | program:
            kill_if(pid, self.belongs)
        for pid, _ in running:
            kill_if(pid, self.belongs)
        self._read_report()
        if self.left_in_sandbox:
            # What the launcher found when the program ended, by the sandbox's own
            # numbers; the sandbox's end has ended them.
            running = running[:1] if running[:1] == [(self.pid, process_name(self.pid))] \
                else []
            running += self.left_in_sandbox
        deadline = time.monotonic() + CLOSING_TIME
        while self.run_processes() and time.monotonic() < deadline:
            for pid in self.run_processes():
                kill_if(pid, self.belongs)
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
        if self.report is not None:
            os.close(self.report)
            self.report = None
        self.screen.close()


def starter(limits):
    """In the new process, after setsid: its standard input becomes its controlling
    terminal, and its limits are set."""

    def start():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        if limits:
            limits()

    return start


def parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            return int(stat.read().rsplit(b")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def namespace_numbers(pid):
    """A process's numbers, from the system's own to its innermost namespace's."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("NSpid:"):
                    return [int(number) for number in line.split()[1:]]
    except (OSError, ValueError):
        pass
    return []


def is_launcher(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return sandbox.LAUNCHER.encode() in cmdline.read().split(b"\0")
    except OSError:
        return False


def carries(pid, mark):
    """Whether the process's environment holds the mark (NAME=VALUE)."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            return mark in environ.read().split(b"\0")
    except OSError:
        return False


def session_of(pid):
    """A process's session and its state (Z for a zombie)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
    except OSError:
        return None, None
    return int(fields[3]), fields[0].decode()  # after it: parent, process group, session


def kill_if(pid, belongs):
    """Kills the process if it still belongs to the run: a number is pinned to its
    process for the check and the signal."""
    try:
        handle = os.pidfd_open(pid)
    except OSError:
        return
    try:
        if belongs(pid) and session_of(pid)[1] not in (None, "Z"):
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
