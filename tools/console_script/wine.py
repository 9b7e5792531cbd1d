"""The Wine prefixes of the tool's own, in which Windows programs run.

A run of the tool takes a prefix that no other run holds (a lock per prefix), so that
at its end it can stop that prefix's server and helpers and touch no one else's. A
prefix is made once (seconds); each run starts its server and helpers before the
first program, on /dev/null: started by a program instead, they would write to its
terminal and keep it open after the program's end.
"""

import fcntl
import os
import shutil
import subprocess
import time

PREFIX_SLOTS = 32
READY_MARK = ".console-script-ready"
SERVER_STOP_TIME = 10.0

# No display, no desktop integration, and no debugger on a crash: Wine's one-line
# report of the fault is shown instead of a debugger's listing.
OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"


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


class WinePrefix:
    def __init__(self, folder):
        self.folder = folder
        self.path = None
        self._lock = None
        self.server_started = False

    def environment(self, base):
        environment = {name: value for name, value in base.items()
                       if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        environment.update(WINEPREFIX=self.path, WINEDEBUG="-all", WINEDLLOVERRIDES=OVERRIDES)
        return environment

    def command(self, program, arguments):
        wine = shutil.which("wine")
        if wine is None:
            raise RuntimeError("wine is not installed: a Windows program needs it")
        return [wine, program, *arguments]

    def prepare(self):
        """Takes a prefix of its own, makes it if it is new, and starts its server
        and helpers. Again after the server has gone, as it does on its own."""
        if self.path is None:
            self._take_slot()
        if not os.path.exists(os.path.join(self.path, READY_MARK)):
            self._make()
        if not self.server_running():
            self._quietly(["wineserver", "-p60"])
            self._quietly(["wine", "wineboot"])
            self.server_started = True

    def _take_slot(self):
        os.makedirs(self.folder, exist_ok=True)
        for slot in range(PREFIX_SLOTS):
            lock = open(os.path.join(self.folder, f"wine-prefix-{slot}.lock"), "w")
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                lock.close()
                continue
            self._lock = lock
            self.path = os.path.join(self.folder, f"wine-prefix-{slot}")
            return
        raise RuntimeError(f"all {PREFIX_SLOTS} Wine prefixes in {self.folder} are in use")

    def _make(self):
        shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path)
        self._quietly(["wineboot", "-i"])
        # Its first server ends a few seconds after the making; a new one is started.
        self._quietly(["wineserver", "-w"])
        with open(os.path.join(self.path, READY_MARK), "w"):
            pass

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
        """Stops this prefix's server and every Wine process of it, and lets the
        prefix go to another run."""
        if self.path is not None and self.server_running():
            self._quietly(["wineserver", "-k"])
            deadline = time.monotonic() + SERVER_STOP_TIME
            while self.server_running() and time.monotonic() < deadline:
                time.sleep(0.02)
        if self._lock is not None:
            self._lock.close()
            self._lock = None
