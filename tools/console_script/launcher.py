"""Run inside the sandbox, in front of the program: starts it, and tells the tool on
the descriptor given its process number and how it ended, an exit code or a signal,
which the sandbox's own exit status would leave in doubt (128 + the signal's number).
With --own-processes (the sandbox's process numbers are the program's alone) it also
names each process still there when the program has ended: the end of the sandbox
ends them, and the tool counts them.

    python3 -I -S launcher.py DESCRIPTOR [--own-processes] PROGRAM ARGUMENTS...
"""

import os
import signal
import sys

# Python ignores these itself; the program gets the dispositions of a shell's child.
RESET = (signal.SIGPIPE, signal.SIGXFSZ)


def main():
    report = int(sys.argv[1])
    command = sys.argv[2:]
    own_processes = command[:1] == ["--own-processes"]
    if own_processes:
        command = command[1:]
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
    if own_processes:
        for entry in os.listdir("/proc"):
            if entry.isdigit() and int(entry) not in (1, os.getpid()):
                try:
                    with open(f"/proc/{entry}/comm") as comm:
                        name = comm.read().strip()
                except OSError:
                    continue
                os.write(report, f"left {entry} {name}\n".encode())
    if os.WIFSIGNALED(status):
        os.write(report, f"signal {os.WTERMSIG(status)}\n".encode())
    else:
        os.write(report, f"exit {os.WEXITSTATUS(status)}\n".encode())


if __name__ == "__main__":
    main()
