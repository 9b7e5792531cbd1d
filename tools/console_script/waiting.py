"""Whether a program waits for what is typed, from the kernel's view of its processes.

A key is typed only when the program is blocked reading its input, and only once the
key before it has had its effect; typed earlier, it would be echoed by the terminal or
dropped by a key poll that finds it pending together with the key before.

On Linux a program waits for input when one of its threads is blocked in a read of its
terminal (a line read), or waits in a poll (the library's key wait), or sleeps again
and again for a short while (a key wait that looks every 10 ms). A key has had its effect once the terminal
holds none of it unread: the program has looked at its input since.

Under Wine the console host reads the terminal, and the program asks the console host
for keys and lines through the Wine server. The program waits for input when the
console host has a thread blocked in a read of the terminal (it has dealt with what it
read before: the first key takes it a quarter of a second) and the program waits for
the server for a while (a line read, or the library's key wait, which waits on the
console's input until something is pending; every console call waits for the server
too, but briefly), or keeps sleeping for short whiles (a key wait that looks again and
again).

What the program was doing when a key went decides what must happen before the next:

- a key that ends a read (Enter at a line read, the end-of-file key, any key at a read
  of a terminal that takes keys one by one): the reading thread has come back from that
  read, woken up and waited again, since;
- a key typed at a key wait: once the key has been taken (Linux: from the terminal;
  Wine: by the console host, which then reads the terminal again), the program has gone
  on to a line read or to a lasting wait on the input, or woken up again and again in
  its key wait since, so that its poll has looked at the key (a poll drops what it
  finds pending together);
- under Wine, any other key typed at a lasting wait for the server: the program has
  woken up for it and waits again (a key wait that has taken it), or the console host
  has echoed it (a line read, which the host serves while the program waits on), or the
  program has waited on for a while (a line read that does not echo).

A program that keeps a processor busy (a loop that polls for keys without sleeping,
or one that computes) shows nothing of what it waits for: the kernel shows a thread
that runs, or under Wine one that asks the server one thing after another. For such a
program the rule falls back to the terminal's echo, as below; under Wine, whose console
has echo off throughout, a key goes once the console host reads the terminal and has
passed the key before on, and the program has had BUSY_POLL_TIME to poll for it.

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

# Under Wine, the time a program that polls without sleeping is given to take a key once
# the console host has passed it on (each console call is a round trip to the server).
BUSY_POLL_TIME = 0.05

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
class AfterKey:
    """What the program must have done since the last key before the next may go."""
    looked: bool  # the key went to a key wait (else it ended a read)
    wake_ups: dict  # tid: the wake-ups, when it was typed, of the threads that waited
    # Under Wine, tid: the wake-ups then of the console host's threads that read the
    # terminal.
    host_wake_ups: dict = dataclasses.field(default_factory=dict)
    taken_wake_ups: int = None  # the waiting threads' wake-ups when the key was taken
    taken_at: float = None
    # Under Wine, a key that went to a lasting wait for the server without ending a
    # read: when it was typed, the bytes shown by then, and when the program was first
    # seen woken up since.
    typed_at: float = None
    typed_output: int = None
    woken_at: float = None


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
                 settings=None, output_size=lambda: 0):
        """settings gives the terminal's settings, as termios.tcgetattr does;
        output_size the bytes that the terminal has shown so far."""
        self.processes = processes
        self.program_pid = program_pid
        self.terminal_path = terminal_path
        self.on_wine = on_wine
        self.echoes = echoes
        self.settings = settings
        self.output_size = output_size
        self.fallback = None  # why the rule fell back to the terminal's echo, if it did
        # tid: (time, wake-ups, system call) of each look at the thread
        self._history = collections.defaultdict(collections.deque)
        # What the program did when ready() last said yes: the state, and the threads
        # that showed it.
        self._seen = None, []
        self._host_readers = {}  # tid: wake-ups of the console host's readers, last seen
        self._after = None  # an AfterKey for the last key typed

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

    def _steady(self, thread, since=None):
        """In the same blocked call, with no wake-up, for STEADY_READ at least (seen
        so since the given time, if one is given)."""
        history = self._history[thread.tid]
        last = history[-1] if history else None
        for seen, wake_ups, syscall, _ in reversed(history):
            if (since is not None and seen < since) or (wake_ups, syscall) != (last[1],
                                                                               last[2]):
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

    def _program_state(self, found, since=None):
        """"line" (blocked in a read), "keys" (a key wait's rhythm), "busy" (keeping a
        processor busy: what it waits for cannot be seen) or None; and the threads that
        show it. Under Wine a line read counts from the given time on, if one is given."""
        busy = []
        for thread in found:
            size = self._word_size(thread.pid)
            if self.on_wine:
                # A lasting wait for the server: the reply comes through a pipe.
                if (thread.state == "S" and thread.syscall in READS[size]
                        and not is_terminal(descriptor_target(thread.pid,
                                                              thread.first_argument))
                        and self._steady(thread, since)):
                    return "line", [thread]
                if self._in_rhythm(thread, POLLS[size] | SLEEPS[size]):
                    return "keys", found
            else:
                if self._reads_terminal(thread):
                    return "line", [thread]
                if thread.state == "S" and thread.syscall in POLLS[size]:
                    return ("line", [thread]) if not self._in_rhythm(thread, POLLS[size]) \
                        else ("keys", [thread])
                if self._in_rhythm(thread, SLEEPS[size]):
                    return "keys", [thread]
            if self._busy(thread):
                busy.append(thread)
        return ("busy", busy) if busy else (None, [])

    # ----- the rule -----------------------------------------------------------------

    def ready(self):
        """Whether the program waits for input and has taken the key before."""
        if self.fallback:
            return not self.echoes()
        try:
            self._seen = self._ready()
        except Unreadable as error:
            self.fallback = (f"the system calls of process {error.args[0]} cannot be read "
                             "(no right to trace it): keys were typed once the terminal's "
                             "echo was off")
            return not self.echoes()
        return self._seen[0] is not None

    def _ready(self):
        """The state in which the program waits for the next key, and the threads that
        show it; (None, []) while it does not."""
        nothing = None, []
        if unread_bytes(self.terminal_path):
            return nothing
        if self.on_wine:
            return self._ready_on_wine()
        found = [(pid, self._sample(pid)) for pid in self.processes()]
        if self._after is not None and not self._after_done(
                [thread for _, threads in found for thread in threads]):
            return nothing
        states = [self._program_state(threads) for _, threads in found]
        for state, threads in states:
            if state in ("line", "keys"):
                return state, threads
        busy = [thread for state, threads in states if state == "busy" for thread in threads]
        return ("busy", busy) if busy and not self.echoes() else nothing

    def _after_done(self, found):
        """Whether the program has done, since the last key, what that key asks of it
        (Linux): come back from the read it ended, or look at the key again and again."""
        after = self._after
        waited = [thread for thread in found if thread.tid in after.wake_ups]
        woken = (len(waited) < len(after.wake_ups)  # a thread that waited has ended
                 or any(thread.wake_ups > after.wake_ups[thread.tid] for thread in waited))
        if not after.looked:
            return woken
        wake_ups = sum(thread.wake_ups for thread in waited)
        if after.taken_wake_ups is None:
            # None of the key is unread, and the key wait has looked since it was typed
            # (the terminal may take a moment to hold what was written to it).
            if woken:
                after.taken_wake_ups, after.taken_at = wake_ups, time.monotonic()
            return False
        if any(self._reads_terminal(thread) for thread in found):
            return True  # gone on to a line read
        if any(thread.state == "S" and thread.syscall in POLLS[self._word_size(thread.pid)]
               and self._steady(thread, after.taken_at) for thread in waited):
            return True  # back in a wait on the input that lasts until something comes
        return wake_ups - after.taken_wake_ups >= RHYTHM_WAKE_UPS

    def _ready_on_wine(self):
        nothing = None, []
        if self.program_pid is None:
            return nothing
        hosts = [pid for pid in self.processes() if pid != self.program_pid
                 and process_name(pid) == CONSOLE_HOST]
        readers = [thread for pid in hosts for thread in self._sample(pid)
                   if self._reads_terminal(thread)]
        host_reads = bool(readers)
        self._host_readers = {thread.tid: thread.wake_ups for thread in readers}
        program = self._sample(self.program_pid)
        after = self._after
        since = after.taken_at if after is not None and after.looked else None
        state, threads = self._program_state(program, since)
        if state == "busy":
            # A program that polls without sleeping takes a key as soon as the console
            # host has passed it on: the host must read the terminal, and have read the
            # key before since, and a moment have gone by for the program's poll.
            if self.echoes() or not host_reads:
                return nothing
            if after is not None and after.host_wake_ups:
                if after.taken_at is None:
                    if not any(self._host_readers.get(tid, 0) > then
                               for tid, then in after.host_wake_ups.items()):
                        return nothing
                    after.taken_at = time.monotonic()
                if time.monotonic() - after.taken_at < BUSY_POLL_TIME:
                    return nothing
            return state, threads
        if not host_reads or state is None:
            return nothing
        if after is None:
            return state, threads
        waited = [thread for thread in program if thread.tid in after.wake_ups]
        if after.typed_at is not None:
            return (state, threads) if self._served(after, program, state) else nothing
        if not after.looked:
            # Come back from the line read that the key ended, and waiting again.
            if (len(waited) == len(after.wake_ups)
                    and all(thread.wake_ups <= after.wake_ups[thread.tid]
                            for thread in waited)):
                return nothing
            return state, threads
        # The console host has read the key, dealt with it and reads the terminal
        # again: from now on the program's poll may find it. Still in the key wait, the
        # program has looked at it once it has woken up a few times since; in a lasting
        # wait for the server begun since, it has gone on to a line read.
        wake_ups = sum(thread.wake_ups for thread in program)
        if after.taken_wake_ups is None:
            if after.host_wake_ups and not any(
                    self._host_readers.get(tid, 0) > then
                    for tid, then in after.host_wake_ups.items()):
                return nothing  # it has not read the terminal since the key
            after.taken_wake_ups, after.taken_at = wake_ups, time.monotonic()
            return nothing
        if state == "keys" and wake_ups - after.taken_wake_ups < LOOKED_WAKE_UPS:
            return nothing
        return state, threads

    def _served(self, after, program, state):
        """Whether a key typed at a lasting wait for the server has been taken: the
        program has woken up for it and waits again (for the server, or in a rhythm that
        has lasted since), the console host has echoed it, or the program has waited on
        for SERVED_ALONE."""
        now = time.monotonic()
        woken = any(thread.tid in after.wake_ups and thread.wake_ups > after.wake_ups[thread.tid]
                    for thread in program)
        if woken and after.woken_at is None:
            after.woken_at = now
        if after.woken_at is not None:
            return state == "line" or (state == "keys" and now - after.woken_at >= RHYTHM_WINDOW)
        return self.output_size() > after.typed_output or now - after.typed_at >= SERVED_ALONE

    def typed(self, data, ahead=False):
        """Called as a key is typed (its bytes): what the program was doing when the
        watch said it waited decides what must happen before the next key."""
        state, threads = self._seen
        self._seen = None, []
        self._after = None
        if self.fallback or ahead:
            return
        if state == "keys" or (state == "busy" and self.on_wine):
            self._after = AfterKey(True, {thread.tid: thread.wake_ups for thread in threads},
                                   dict(self._host_readers))
        elif state == "line" and self.ends_a_read(data):
            self._after = AfterKey(False, {thread.tid: thread.wake_ups for thread in threads})
        elif state == "line" and self.on_wine:
            self._after = AfterKey(False, {thread.tid: thread.wake_ups for thread in threads},
                                   typed_at=time.monotonic(), typed_output=self.output_size())

    def ends_a_read(self, data):
        """Whether the key ends the line read that waits for it: Enter under Wine; on
        Linux what the terminal's settings make the end of a line (the end-of-file
        character among them), or any key where it gives keys one by one."""
        if self.on_wine:
            return data == b"\r"
        if self.settings is None:
            return True
        input_flags, _, _, local_flags, _, _, characters = self.settings()
        if not local_flags & termios.ICANON:
            return True
        ends = {b"\n"} | {characters[index] for index in (termios.VEOF, termios.VEOL,
                                                            termios.VEOL2)
                          if characters[index] not in (b"\0", 0)}
        if input_flags & termios.ICRNL and not input_flags & termios.IGNCR:
            ends.add(b"\r")
        return any(bytes([byte]) in ends for byte in data)


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return "?"
