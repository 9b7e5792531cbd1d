"""Run inside the sandbox, in front of the program: starts it, and tells the tool on
the descriptor given its process number and how it ended, an exit code or a signal,
which the sandbox's own exit status would leave in doubt (128 + the signal's number).
The sandbox's process numbers are the program's alone: when the program has ended, the
launcher names each process still there, which the end of the sandbox ends, and the
tool counts them.

With --console-host NAME (Wine's console host, which draws what the program wrote on
the terminal a moment after it), the launcher first lets that process end by itself,
for a short while at most.

    python3 -I -S launcher.py DESCRIPTOR [--console-host NAME] PROGRAM ARGUMENTS...
"""

import os
import signal
import sys
import time

# Python ignores these itself; the program gets the dispositions of a shell's child.
RESET = (signal.SIGPIPE, signal.SIGXFSZ)

# The longest the console host may take to end after the program: longer, a process
# left behind holds the console.
CONSOLE_HOST_TIME = 0.5


def others():
    """Every live process of the sandbox but its first and the launcher: (pid, name)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) not in (1, os.getpid()):
            try:
                with open(f"/proc/{entry}/stat", "rb") as stat:
                    if stat.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                        continue  # ended, and not yet waited for by the first
                with open(f"/proc/{entry}/comm") as comm:
                    found.append((int(entry), comm.read().strip()))
            except (OSError, IndexError):
                continue
    return found


def main():
    report = int(sys.argv[1])
    command = sys.argv[2:]
    console_host = None
    if command[:1] == ["--console-host"]:
        console_host, command = command[1], command[2:]
    pid = os.fork()
    if pid == 0:
        os.close(report)
        for number in RESET:
            signal.signal(number, signal.SIG_DFL)
        try:
            os.execvp(command[0], command)
        except OSError as error:
            os.write(2, f"{command[0]}: cannot be started: {error.strerror}\r\n".encode())
            os._exit(127)
    # Keys the terminal makes into signals are for the program, not for its launcher.
    for number in (signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP):
        signal.signal(number, signal.SIG_IGN)
    os.write(report, f"pid {pid}\n".encode())
    while True:
        try:
            _, status = os.waitpid(pid, 0)
            break
        except InterruptedError:
            continue
    if console_host:
        deadline = time.monotonic() + CONSOLE_HOST_TIME
        while (any(name == console_host for _, name in others())
               and time.monotonic() < deadline):
            time.sleep(0.005)
    for entry, name in others():
        os.write(report, f"left {entry} {name}\n".encode())
    if os.WIFSIGNALED(status):
        os.write(report, f"signal {os.WTERMSIG(status)}\n".encode())
    else:
        os.write(report, f"exit {os.WEXITSTATUS(status)}\n".encode())


if __name__ == "__main__":
    main()
