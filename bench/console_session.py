"""A program run in a real console: a pane of a private tmux server, in which
run-benchmarks measures what a key wait costs.

Under Wine the pane gives the program a real Wine console; on Linux it gives it a
terminal. The pane's command reports the program's exit code to a file and signals
its end, then stays, so that the screen can still be read after the program ended.
(The tests drive their consoles through tools/console-script.)
"""

import os
import shlex
import shutil
import subprocess
import tempfile
import time


class ConsoleSession:
    def __init__(self, command, columns=80, rows=25, environment=None):
        if shutil.which("tmux") is None:
            raise RuntimeError("tmux is not installed")
        self.folder = tempfile.mkdtemp(prefix="console-session-")
        self.socket = os.path.join(self.folder, "tmux.socket")
        self.exit_file = os.path.join(self.folder, "exit-code")
        program = " ".join(shlex.quote(part) for part in command)
        script = (f"{program}; echo $? > {shlex.quote(self.exit_file)}; "
                  f"tmux -S {shlex.quote(self.socket)} wait-for -S finished; exec sleep 600")
        arguments = ["new-session", "-d", "-x", str(columns), "-y", str(rows)]
        for name, value in (environment or {}).items():
            arguments += ["-e", f"{name}={value}"]
        self.tmux(*arguments, "bash", "-c", script)

    def tmux(self, *arguments, timeout=60):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *arguments],
                              check=True, capture_output=True, text=True, timeout=timeout).stdout

    def screen(self, colours=False):
        """The pane's text, one string per row, trailing blanks removed."""
        options = ["-p", "-e"] if colours else ["-p"]
        return [row.rstrip() for row in self.tmux("capture-pane", *options).split("\n")]

    def wait_for_text(self, text, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(text in row for row in self.screen()):
                return
            time.sleep(0.05)
        raise TimeoutError(f"{text!r} did not appear; the screen shows:\n" +
                           "\n".join(self.screen()))

    def type_text(self, text):
        self.tmux("send-keys", "-l", text)

    def press(self, *keys):
        """Keys by tmux's names: Enter, Up, F1, BTab, C-Left, ..."""
        self.tmux("send-keys", *keys)

    def send_bytes(self, data):
        self.tmux("send-keys", "-H", *(f"{byte:02x}" for byte in data))

    def wait_for_exit(self, timeout=60):
        """The program's exit code, once it has ended."""
        self.tmux("wait-for", "finished", timeout=timeout)
        with open(self.exit_file) as exit_file:
            return int(exit_file.read())

    def pane_process(self):
        return int(self.tmux("display-message", "-p", "#{pane_pid}"))

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
