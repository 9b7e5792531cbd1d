"""Whether a program waits for what is typed, from the kernel's view of its processes.

A key is typed only when the program is blocked reading its input, and only once the
key before it has had its effect; typed earlier, it would be echoed by the terminal or
dropped by a key poll that finds it pending together with the key before.

On Linux a program waits for input when one of its threads is blocked in a read of its
terminal (a line read), or sleeps again and again for a short while (a key wait: the
library looks at the terminal every 10 ms). A key has had its effect once the terminal
holds none of it unread: the program has looked at its input since.

Under Wine the console host reads the terminal, and the program asks the console host
for keys and lines through the Wine server. The program waits for input when the
console host has a thread blocked in a read of the terminal and the program waits for
the server for a while (a line read, or the library's key wait, which waits on the
console's input until something is pending; every console call waits for the server
too, but briefly), or keeps sleeping for short whiles (a key wait that looks again and
again). After a key typed at a key wait that sleeps, the program must wake up a few
times after the console host has taken the key, so that its poll has looked at it, or
go on to a lasting wait. After a key typed at a lasting wait, the program must have
woken up for it and be waiting for the server again (a key wait that has taken it),
or the console host must have echoed it (a line read, which the host serves while the
program waits on), or the program must have slept on for a while (a line read that
does not echo).

A program that keeps a processor busy (a loop that polls for keys without sleeping,
or one that computes) shows nothing of what it waits for: the kernel shows a thread
that runs, or under Wine one that asks the server one thing after another. For such a
program the rule falls back to the terminal's echo, as below.

Where the kernel's view cannot be read (/proc/PID/syscall needs the right to trace the
process), the rule falls back to the terminal's echo: the library turns echo off for
key reads, and a Wine console when its program first asks for input.
"""

import array
import collections
import dataclasses
import fcntl
import os
import termios
import time

# System call numbers by the word size of the process: 32-bit processes are reported
# with the numbers of i386 even on a 64-bit kernel.
READS = {64: {0, 17, 19}, 32: {3, 145, 180}}  # read, pread64, readv
POLLS = {64: {7, 23, 270, 271, 232, 281},  # poll, select, pselect6, ppoll, epoll_wait
         32: {168, 82, 142, 308, 309, 413, 414, 256, 319}}
SLEEPS = {64: {35, 230}, 32: {162, 267, 407}}  # nanosleep, clock_nanosleep

# How far back the wake-ups of a key wait are counted, and how many make one.
RHYTHM_WINDOW = 0.3
RHYTHM_WAKE_UPS = 2

# Under Wine every call of the console goes to the server and waits for its answer in
# a read, as a line read does; a line read is one that lasts this long with no wake-up.
STEADY_READ = 0.03

# After a key typed at a key wait under Wine: the wake-ups that make sure that a poll
# has looked since the console host took the key (each round of the wait wakes up from
# its sleep and again from the server's answers).
LOOKED_WAKE_UPS = 4

# After a key typed at a lasting wait under Wine, with no echo and no wake-up since: a
# line read that the console host serves alone. A key wait wakes up within milliseconds.
SERVED_ALONE = 0.2

# A thread that has used this share of a processor over this long at least is busy: a
# loop that polls without sleeping (a quarter of a processor under Wine, whose server
# takes the rest), or one that computes. A key wait takes well under 1 %.
BUSY_SPAN = 0.8 * RHYTHM_WINDOW
BUSY_SHARE = 0.15
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# What the processes of a Wine console are called.
CONSOLE_HOST = "conhost.exe"


@dataclasses.dataclass
class Thread:
    pid: int
    tid: int
    state: str  # R, S, D, Z, ...
    syscall: int  # -1 while running in user space
    first_argument: int
    wake_ups: int  # voluntary context switches so far
    processor_ticks: int = 0  # processor time used so far, user and system


def word_size(pid):
    """32 or 64, from the ELF class of the process's program; 64 if unreadable."""
    try:
        with open(f"/proc/{pid}/exe", "rb") as program:
            return 32 if program.read(5)[4:5] == b"\x01" else 64
    except OSError:
        return 64


class Unreadable(Exception):
    """The kernel does not show this process's system calls to this tool."""


def threads(pid):
    """The threads of a process as the kernel shows them; [] when it has gone."""
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        base = f"/proc/{pid}/task/{task}"
        try:
            with open(base + "/stat", "rb") as stat:
                fields_after_name = stat.read().rsplit(b")", 1)[1].split()
            state = fields_after_name[0].decode()
            # utime and stime, the 14th and 15th fields of the line.
            processor_ticks = int(fields_after_name[11]) + int(fields_after_name[12])
            with open(base + "/syscall") as syscall:
                fields = syscall.read().split()
            with open(base + "/status") as status:
                wake_ups = next(int(line.split()[1]) for line in status
                                if line.startswith("voluntary_ctxt_switches:"))
        except PermissionError:
            raise Unreadable(pid) from None
        except (OSError, IndexError, StopIteration, ValueError):
            continue
        if not fields or fields[0] == "running":
            number, argument = -1, 0
        else:
            number = int(fields[0])
            argument = int(fields[1], 16) if len(fields) > 1 else 0
        found.append(Thread(pid, int(task), state, number, argument, wake_ups,
                            processor_ticks))
    return found


def descriptor_target(pid, descriptor):
    try:
        return os.readlink(f"/proc/{pid}/fd/{descriptor}")
    except OSError:
        return ""


def is_terminal(target):
    return target.startswith(("/dev/pts/", "/dev/tty"))


def unread_bytes(terminal_path):
    """What the terminal holds that its reader has not taken (complete lines only, in
    line mode); 0 if it cannot be asked."""
    try:
        descriptor = os.open(terminal_path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    except OSError:
        return 0
    try:
        count = array.array("i", [0])
        fcntl.ioctl(descriptor, termios.FIONREAD, count)
        return count[0]
    except OSError:
        return 0
    finally:
        os.close(descriptor)


class InputWatch:
    """Watches one program's processes; ready() says whether a key may be typed now.

    processes() gives the pids to look at: the program's session (and whatever else of
    its run); program_pid is the program itself (under Wine, the Windows program)."""

    def __init__(self, processes, program_pid, terminal_path, on_wine, echoes,
                 output_size=lambda: 0):
        self.processes = processes
        self.program_pid = program_pid
        self.terminal_path = terminal_path
        self.on_wine = on_wine
        self.echoes = echoes
        self.output_size = output_size  # the bytes that the terminal has shown so far
        self.fallback = None  # why the rule fell back to the terminal's echo, if it did
        # tid: (time, wake-ups, system call) of each look at the thread
        self._history = collections.defaultdict(collections.deque)
        self._typed_at_poll = False  # the last key went to a key wait
        self._host_took_at = None  # the program's wake-ups when the console host took it
        # The last key went to a lasting wait: (time, output size, {tid: wake-ups} of the
        # threads in it) then, and when the program was first seen woken up since.
        self._typed_at_wait = None
        self._woken_at = None

    # ----- what the kernel shows ----------------------------------------------------

    @staticmethod
    def _word_size(pid):
        # Read anew each time: a program may start as a script and go on as what the
        # script runs.
        return word_size(pid)

    def _sample(self, pid):
        now = time.monotonic()
        found = threads(pid)
        for thread in found:
            history = self._history[thread.tid]
            history.append((now, thread.wake_ups, thread.syscall, thread.processor_ticks))
            while history and history[0][0] < now - RHYTHM_WINDOW:
                history.popleft()
        return found

    def _in_rhythm(self, thread, calls):
        """Blocked in a sleep or a timed wait now, and woken up again and again lately."""
        history = self._history[thread.tid]
        return (thread.state == "S" and thread.syscall in calls and len(history) > 1
                and history[-1][1] - history[0][1] >= RHYTHM_WAKE_UPS)

    def _steady(self, thread):
        """In the same blocked call, with no wake-up, for STEADY_READ at least."""
        history = self._history[thread.tid]
        last = history[-1] if history else None
        for seen, wake_ups, syscall, _ in reversed(history):
            if (wake_ups, syscall) != (last[1], last[2]):
                return False
            if last[0] - seen >= STEADY_READ:
                return True
        return False

    def _busy(self, thread):
        """Has used BUSY_SHARE of a processor at least over the last BUSY_SPAN."""
        history = self._history[thread.tid]
        if len(history) < 2:
            return False
        span = history[-1][0] - history[0][0]
        used = (history[-1][3] - history[0][3]) / CLOCK_TICKS
        return span >= BUSY_SPAN and used >= BUSY_SHARE * span

    def _reads_terminal(self, thread):
        return (thread.state in ("S", "D")
                and thread.syscall in READS[self._word_size(thread.pid)]
                and is_terminal(descriptor_target(thread.pid, thread.first_argument)))

    def _waits_for_server(self, thread):
        """Under Wine: in a lasting wait for the server, whose reply comes through a pipe."""
        return (thread.state == "S" and thread.syscall in READS[self._word_size(thread.pid)]
                and not is_terminal(descriptor_target(thread.pid, thread.first_argument))
                and self._steady(thread))

    def _program_state(self, found):
        """"line" (blocked in a read), "keys" (a key wait's rhythm), "busy" (keeping a
        processor busy: what it waits for cannot be seen) or None."""
        busy = False
        for thread in found:
            size = self._word_size(thread.pid)
            if self.on_wine:
                if self._waits_for_server(thread):
                    return "line"
                if self._in_rhythm(thread, POLLS[size] | SLEEPS[size]):
                    return "keys"
            else:
                if self._reads_terminal(thread):
                    return "line"
                if thread.state == "S" and thread.syscall in POLLS[size]:
                    return "line" if not self._in_rhythm(thread, POLLS[size]) else "keys"
                if self._in_rhythm(thread, SLEEPS[size]):
                    return "keys"
            busy = busy or self._busy(thread)
        return "busy" if busy else None

    # ----- the rule -----------------------------------------------------------------

    def ready(self):
        """Whether the program waits for input and has taken the key before."""
        if self.fallback:
            return not self.echoes()
        try:
            return self._ready()
        except Unreadable as error:
            self.fallback = (f"the system calls of process {error.args[0]} cannot be read "
                             "(no right to trace it): keys were typed once the terminal's "
                             "echo was off")
            return not self.echoes()

    def _ready(self):
        if unread_bytes(self.terminal_path):
            return False
        if self.on_wine:
            if self.program_pid is None:
                return False
            hosts = [pid for pid in self.processes() if pid != self.program_pid
                     and process_name(pid) == CONSOLE_HOST]
            host_reads = any(self._reads_terminal(thread) for pid in hosts
                             for thread in self._sample(pid))
            program = self._sample(self.program_pid)
            state = self._program_state(program)
            if state == "busy":
                return not self.echoes()
            if not host_reads or state is None:
                return False
            if self._typed_at_wait is not None and not self._taken_at_wait(program, state):
                return False
            if self._typed_at_poll and state == "keys":
                # Still in the key wait: it has looked at the key once it has woken up
                # a few times since the console host took it. In a lasting wait for the
                # server instead, it has gone on to its next read.
                wake_ups = sum(thread.wake_ups for thread in program)
                if self._host_took_at is None:
                    self._host_took_at = wake_ups
                if wake_ups - self._host_took_at < LOOKED_WAKE_UPS:
                    return False
            return True
        states = [self._program_state(self._sample(pid)) for pid in self.processes()]
        if any(state in ("line", "keys") for state in states):
            return True
        return "busy" in states and not self.echoes()

    def _taken_at_wait(self, program, state):
        """Whether a key typed at a lasting wait for the server has been taken: the
        program has woken up for it and waits again (for the server, or in a rhythm that
        has lasted since), the console host has echoed it, or the program has slept on
        for SERVED_ALONE."""
        typed_time, typed_output, waiting_threads = self._typed_at_wait
        now = time.monotonic()
        woken = any(thread.tid in waiting_threads and thread.wake_ups > waiting_threads[thread.tid]
                    for thread in program)
        if woken and self._woken_at is None:
            self._woken_at = now
        if self._woken_at is not None:
            return state == "line" or (state == "keys" and now - self._woken_at >= RHYTHM_WINDOW)
        return self.output_size() > typed_output or now - typed_time >= SERVED_ALONE

    def typed(self):
        """Called as a key is typed: what the program did then decides what its effect
        must be before the next key."""
        if self.fallback or not self.on_wine or self.program_pid is None:
            return
        try:
            program = self._sample(self.program_pid)
            state = self._program_state(program)
        except Unreadable:
            program, state = [], None
        self._typed_at_poll = state == "keys"
        self._host_took_at = None
        self._woken_at = None
        self._typed_at_wait = None
        if state == "line":
            self._typed_at_wait = (time.monotonic(), self.output_size(),
                                   {thread.tid: thread.wake_ups for thread in program
                                    if self._waits_for_server(thread)})


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return "?"
