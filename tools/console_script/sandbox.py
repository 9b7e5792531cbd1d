"""Untrusted code, a submission's build and its program, under limits and apart.

Every build and run gets a memory limit, a limit on the size of a file it writes, no
core files, and a folder of its own to work in. Where Debian's bubblewrap is installed,
each also runs inside it: it sees the system's folders and what it is given to read,
read-only, writes only in its own folder (and a /tmp of its own), and has no network.
It also gets process numbers of its own there, so that ending the first ends every
process it started.

A Windows program runs with a Wine server of its own inside the sandbox: the server
opens files for its programs, so that one outside would write wherever its user may.
The prepared prefix is shown to it as a throwaway view (an overlay whose writes go to
memory and vanish with the sandbox), or read-only where the kernel gives no overlay to
the sandbox. Without bubblewrap none of this separation holds: see the manual.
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
_overlays = {}


def works(command):
    try:
        trial = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                               timeout=30)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return trial.returncode == 0


def bubblewrap():
    """The bwrap command if it is installed and works here (it needs namespaces that a
    container may not give), else None."""
    path = shutil.which("bwrap")
    if path is None:
        return None
    if path not in _working:
        _working[path] = works(
            [path, "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
             "--unshare-net", "--unshare-pid", "--die-with-parent", "true"])
    return path if _working[path] else None


def overlays_work(command):
    """Whether this bwrap can show a folder as a throwaway view: bubblewrap 0.10 on,
    and a kernel that gives overlays to a user's own namespaces."""
    if command not in _overlays:
        _overlays[command] = works(
            [command, "--ro-bind", "/", "/", "--dev", "/dev", "--overlay-src", "/etc",
             "--tmp-overlay", "/etc", "--die-with-parent", "sh", "-c",
             ": > /etc/.sandbox-trial"])
    return _overlays[command]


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
    """One folder writable, the others given readable, no network. Throwaway folders
    are shown with what they hold and may be written, but what is written there
    vanishes with the sandbox (read-only where overlays do not work)."""

    def __init__(self, command, folder, readable=(), throwaway=(), environment=None,
                 console_host=None):
        self.bwrap = command
        self.folder = os.path.abspath(folder)
        self.readable = [os.path.abspath(path) for path in readable]
        self.throwaway = [os.path.abspath(path) for path in throwaway]
        self.environment = environment or {}
        # The name of the process that draws the program's console (Wine's), which the
        # launcher lets finish before the sandbox ends.
        self.console_host = console_host

    def wrap(self, command, report=None):
        """The command to run instead: inside bubblewrap, and behind the launcher when
        a descriptor for its report is given."""
        arguments = [self.bwrap, "--die-with-parent", "--unshare-net", "--unshare-ipc",
                     "--unshare-uts", "--hostname", "sandbox", "--unshare-pid"]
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
        overlays = overlays_work(self.bwrap)
        for path in self.throwaway:
            arguments += (["--overlay-src", path, "--tmp-overlay", path] if overlays
                          else ["--ro-bind", path, path])
        arguments += ["--bind", self.folder, self.folder, "--chdir", self.folder,
                      "--setenv", "HOME", self.folder, "--setenv", "TMPDIR", "/tmp"]
        for name, value in self.environment.items():
            arguments += ["--setenv", name, value]
        if report is not None:
            arguments += [sys.executable, "-I", "-S", LAUNCHER, str(report)]
            if self.console_host:
                arguments += ["--console-host", self.console_host]
        return arguments + list(command)
