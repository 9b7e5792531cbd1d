"""The Wine prefix of the tool's own, in which Windows programs run.

Runs of the tool at the same time share the prefix: each holds it with a shared
lock, and the last one out stops its server and helpers, so that nothing is left
running and no other run loses its programs; nobody else's prefix is touched. A
program in a sandbox has a server of its own, on a throwaway view of the prefix. The
prefix is made once (seconds); its server and helpers are started before the first
program, on /dev/null: started by a program instead, they would write to its terminal
and keep it open after the program's end.
"""

import fcntl
import os
import shutil
import subprocess
import time

READY_MARK = ".console-script-ready"
SERVER_STOP_TIME = 10.0

# No display, no desktop integration, and no debugger on a crash: Wine's one-line
# report of the fault is shown instead of a debugger's listing.
OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"

# A program with a server of its own starts without Wine's service manager and the
# services it starts (its drivers' host, plug and play, RPC): they cost 0.5 s a start,
# and a console program needs none of them. Calls that ask them (a volume's name or
# type, the service manager) fail there.
WITHOUT_SERVICES = ";services.exe=d"


def default_folder():
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "console-script")


def is_windows_program(path):
    """A PE file: named .exe, or starting with the MZ header."""
    if path.lower().endswith(".exe"):
        return True
    try:
        with open(path, "rb") as program:
            return program.read(2) == b"MZ"
    except OSError:
        return False


def is_64_bit_windows_program(path):
    """A PE32+ image: the magic of its optional header is 20B."""
    try:
        with open(path, "rb") as program:
            header = program.read(4096)
    except OSError:
        return False
    place = int.from_bytes(header[0x3C:0x40], "little")
    return header[place:place + 4] == b"PE\0\0" and header[place + 24:place + 26] == b"\x0b\x02"


def sixty_four_bit_loader():
    """Wine's 64-bit loader, where Wine's 64-bit part is installed."""
    for candidate in (shutil.which("wine64"), "/usr/lib/wine/wine64", "/usr/lib64/wine/wine64"):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def loader(program):
    """What starts the program: the wine command, but for a 64-bit program the 64-bit
    loader itself where there is one. Debian's wine command starts the 32-bit loader,
    which hands a 64-bit program to a process of its own and waits for it, so that the
    process started would not be the program the tool watches."""
    if is_64_bit_windows_program(program) and sixty_four_bit_loader():
        return sixty_four_bit_loader()
    return shutil.which("wine")


class WinePrefix:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)  # Wine takes no other
        self.path = os.path.join(self.folder, "wine-prefix")
        self._use = None  # the shared lock of a run that uses the prefix

    def environment(self, base, own_server=False):
        """own_server: the program starts a server of its own (in a sandbox)."""
        environment = {name: value for name, value in base.items()
                       if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        environment.update(WINEPREFIX=self.path, WINEDEBUG="-all",
                           WINEDLLOVERRIDES=OVERRIDES + (WITHOUT_SERVICES if own_server
                                                         else ""))
        return environment

    def command(self, program, arguments):
        wine = loader(program)
        if wine is None:
            raise RuntimeError("wine is not installed: a Windows program needs it")
        if is_64_bit_windows_program(program) and self.is_32_bit_only():
            raise RuntimeError(
                f"the Wine prefix {self.path} was made before Wine's 64-bit part was "
                "installed and runs 32-bit programs alone: the tool makes it anew, as one "
                "that runs both, at the next run that finds no other run using it")
        return [wine, program, *arguments]

    def is_32_bit_only(self):
        """Made by a Wine without its 64-bit part: its registry says so at its head."""
        try:
            with open(os.path.join(self.path, "system.reg"), errors="replace") as registry:
                return "#arch=win32" in registry.read(4096)
        except OSError:
            return False

    def prepare(self, server=True):
        """Makes the prefix if it is new, and starts its server and helpers: before
        the run's first Windows program, and again should the server have gone. A
        program in a sandbox starts a server of its own there: for it the prefix is
        made and no server is started."""
        if self._use is None:
            os.makedirs(self.folder, exist_ok=True)
            self._use = open(self.path + ".users.lock", "w")
            # Waits while the last user before stops the server.
            fcntl.flock(self._use, fcntl.LOCK_SH)
        with self._setting_up():
            # A prefix whose making was cut short, or one that runs 32-bit programs alone
            # once Wine's 64-bit part is there, is made anew, unless another run is using
            # it (its server runs).
            made = os.path.exists(os.path.join(self.path, READY_MARK))
            unfit = not self.has_registry() or (self.is_32_bit_only()
                                                and sixty_four_bit_loader())
            if not made or (unfit and not self.server_running()):
                self._make()
            if server and not self.server_running():
                self._quietly(["wineserver", "-p60"])
                self._quietly(["wine", "wineboot"])

    def _setting_up(self):
        lock = open(self.path + ".setup.lock", "w")
        fcntl.flock(lock, fcntl.LOCK_EX)
        return lock

    def _make(self):
        shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path)
        self._quietly(["wineboot", "-i"])
        # The server of the making ends a few seconds after it; one that stays is
        # started after it.
        self._quietly(["wineserver", "-w"])
        if not self.has_registry():
            raise RuntimeError(f"wineboot could not make the prefix {self.path} (is the "
                               "disk full?)")
        with open(os.path.join(self.path, READY_MARK), "w"):
            pass

    def has_registry(self):
        """A making cut short (a full disk) leaves no registry."""
        return os.path.exists(os.path.join(self.path, "system.reg"))

    def _quietly(self, command):
        subprocess.run(command, env=self.environment(os.environ), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       start_new_session=True, check=False, timeout=120)

    def server_id(self):
        status = os.stat(self.path)
        return f"server-{status.st_dev:x}-{status.st_ino:x}"

    def server_process(self):
        """The wineserver of this prefix, if one runs: its working folder is the
        prefix's folder in Wine's server directory."""
        ending = "/" + self.server_id()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/comm") as comm:
                    if not comm.read().startswith("wineserver"):
                        continue
                if os.readlink(f"/proc/{entry}/cwd").endswith(ending):
                    return int(entry)
            except OSError:
                continue
        return None

    def server_running(self):
        return self.server_process() is not None

    def close(self):
        """Lets the prefix go; the last run out stops its server and every Wine
        process of it."""
        if self._use is None:
            return
        try:
            fcntl.flock(self._use, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            pass  # another run still uses it
        else:
            with self._setting_up():
                if self.server_running():
                    self._quietly(["wineserver", "-k"])
                    deadline = time.monotonic() + SERVER_STOP_TIME
                    while self.server_running() and time.monotonic() < deadline:
                        time.sleep(0.02)
        self._use.close()
        self._use = None
