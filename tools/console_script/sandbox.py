"""Untrusted code, a submission's build and its program, under limits and apart.

Every build and run gets a memory limit, a limit on the size of a file it writes, no
core files, and a folder of its own to work in. Where Debian's bubblewrap is installed,
each also runs inside it: it sees the system's folders and what it is given to read,
read-only, writes only in its own folder (and a /tmp of its own), and has no network.
A Linux program or a build also gets process numbers of its own there, so that ending
the first ends every process it started. Without bubblewrap none of this separation
holds: see the manual.
"""

import os
import resource
import shutil
import subprocess
import sys

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "launcher.py")

# The system's folders, read-only in the sandbox: programs, libraries, settings.
SYSTEM_FOLDERS = ("/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc")

_working = {}


def bubblewrap():
    """The bwrap command if it is installed and works here (it needs namespaces that a
    container may not give), else None."""
    path = shutil.which("bwrap")
    if path is None:
        return None
    if path not in _working:
        try:
            trial = subprocess.run(
                [path, "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                 "--unshare-net", "--unshare-pid", "--die-with-parent", "true"],
                stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            _working[path] = trial.returncode == 0
        except (OSError, subprocess.TimeoutExpired):
            _working[path] = False
    return path if _working[path] else None


def limiter(memory_bytes, file_bytes, limit_address_space=True):
    """A function for the new process, before it starts the command: the limits.
    Under Wine the address space is mostly reserved and never used, so only the data
    that the process writes is limited there."""

    def apply():
        kind = resource.RLIMIT_AS if limit_address_space else resource.RLIMIT_DATA
        if memory_bytes:
            resource.setrlimit(kind, (memory_bytes, memory_bytes))
        if file_bytes:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_bytes, file_bytes))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    return apply


class Sandbox:
    """One folder writable, the others given readable, no network."""

    def __init__(self, command, folder, readable=(), wine_server=None, own_processes=True,
                 environment=None):
        self.bwrap = command
        self.folder = os.path.abspath(folder)
        self.readable = [os.path.abspath(path) for path in readable]
        self.wine_server = wine_server  # Wine's folder of server sockets, if it is used
        self.own_processes = own_processes
        self.environment = environment or {}

    def wrap(self, command, report=None):
        """The command to run instead: inside bubblewrap, and behind the launcher when
        a descriptor for its report is given."""
        arguments = [self.bwrap, "--die-with-parent", "--unshare-net", "--unshare-ipc",
                     "--unshare-uts", "--hostname", "sandbox"]
        if self.own_processes:
            arguments.append("--unshare-pid")
        for folder in SYSTEM_FOLDERS:
            if os.path.lexists(folder):
                # /bin and the like are links into /usr on Debian.
                if os.path.islink(folder):
                    arguments += ["--symlink", os.readlink(folder), folder]
                else:
                    arguments += ["--ro-bind", folder, folder]
        arguments += ["--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp"]
        python = os.path.realpath(sys.base_prefix)
        for path in [python, os.path.dirname(LAUNCHER), *self.readable]:
            if os.path.exists(path) and not path.startswith(SYSTEM_FOLDERS):
                arguments += ["--ro-bind", path, path]
        if self.wine_server and os.path.isdir(self.wine_server):
            arguments += ["--bind", self.wine_server, self.wine_server]
        arguments += ["--bind", self.folder, self.folder, "--chdir", self.folder,
                      "--setenv", "HOME", self.folder, "--setenv", "TMPDIR", "/tmp"]
        for name, value in self.environment.items():
            arguments += ["--setenv", name, value]
        if report is not None:
            arguments += [sys.executable, "-I", "-S", LAUNCHER, str(report)]
            if self.own_processes:
                arguments.append("--own-processes")
        return arguments + list(command)
