"""Playing a script: each step against the program it started, with its verdict.

A check waits for the screen to show what it expects, up to its time-out, so a
script needs no pauses between typing and checking; it fails with what the screen
showed last. A failed check is reported and the script goes on. A step after which
the rest could only fail (a text that never came, a program that is not there, has
ended too early or never ends) stops the script: the steps after it are not run.
"""

import dataclasses
import os
import signal
import time

from . import checks, runner, wine
from .runner import ProgramRun


@dataclasses.dataclass
class Settings:
    timeout: float = 5.0  # the longest a check or a wait waits
    typing_delay: float = 0.03  # between two keys
    repeat: float = 1.0  # between two presses of a key until a check holds
    columns: int = 80
    rows: int = 25
    script_time_limit: float = None  # the longest a whole script may take
    stop_at_first_failure: bool = False
    output_cap: int = runner.OUTPUT_CAP  # of each program's output, what is kept
    stop_on_flood: bool = False  # a program that writes more than that ends the script


# After a lone Escape the Linux build waits 50 ms for more bytes of a sequence: the
# next key comes later than that, or both would be read as one Alt key.
ESCAPE_GAP = 0.12

# The byte of Ctrl+Z, which begins the line that ends a Windows console's typed input.
CTRL_Z = b"\x1a"

# How long an ended program's session may take to end by itself.
CLOSING_TIME = 2.0

# How often the program's state is looked at while a key waits to be typed.
POLL_INTERVAL = 0.005

# A program still writing when a step's time or the script's ran out, that has written
# this much at least (32 screens' worth), floods: Wine's console writes 40 to 80 KB a
# second, so that under Wine a flood may never reach the output cap in the time given.
FLOOD_LEAST = 64 * 1024
# Still writing: output came this recently.
STILL_WRITING = 0.5


def seconds_text(value):
    """A duration for a sentence: 5, 0.5 or 2.25 (s), never 4.99999."""
    return f"{round(value, 2):g}"


def times(count):
    return "once" if count == 1 else f"{count} times"


@dataclasses.dataclass
class StepResult:
    step: object
    verdict: str  # passed, failed, not run
    details: list = dataclasses.field(default_factory=list)
    seconds: float = 0.0
    stopped: bool = False  # the steps after it were not run
    # Why it stopped the script, when the program is to blame: "hang" (it neither
    # ended nor waited for input), "time limit" (the script's own), "flood".
    cause: str = None


@dataclasses.dataclass
class ProgramEnd:
    """How the program ended, and what of it had to be ended by the tool."""
    status: int = None  # exit code, or minus the signal's number; None if the tool ended it
    left_behind: list = dataclasses.field(default_factory=list)  # (pid, name) it had to end
    wine_report: str = None
    wine_helpers: list = dataclasses.field(default_factory=list)  # Wine's own, ended too
    wine_lines: list = dataclasses.field(default_factory=list)  # Wine's own text
    typing_rule: str = None  # why keys went by the terminal's echo, if they did


@dataclasses.dataclass
class Snapshot:
    """The screen when the script ended."""
    cells: list
    text: list
    cursor: tuple
    cursor_visible: bool


@dataclasses.dataclass
class ScriptRun:
    script: object
    build: str
    results: list = dataclasses.field(default_factory=list)
    snapshots: list = dataclasses.field(default_factory=list)  # a Snapshot per start
    events: list = dataclasses.field(default_factory=list)
    output: bytes = b""
    output_size: int = 0
    ends: list = dataclasses.field(default_factory=list)  # a ProgramEnd per program
    seconds: float = 0.0
    program: str = None  # the command of the last program started
    flooded: bool = False  # a program wrote more than is kept of it

    @property
    def snapshot(self):
        """The screen of the last program started."""
        return self.snapshots[-1] if self.snapshots else None

    @property
    def passed(self):
        return all(result.verdict == "passed" for result in self.results)

    @property
    def failures(self):
        return [result for result in self.results if result.verdict == "failed"]


class StopScript(Exception):
    """The step failed in a way that leaves nothing for the rest to do. timed_out: it
    failed because its time ran out, with the program still running."""

    def __init__(self, *details, cause=None, timed_out=False):
        super().__init__(details[0] if details else "")
        self.details = list(details)
        self.cause = cause
        self.timed_out = timed_out or cause in ("hang", "time limit")


class CheckFailed(Exception):
    def __init__(self, *details, timed_out=False):
        super().__init__(details[0] if details else "")
        self.details = list(details)
        self.timed_out = timed_out


def find_program(folder, name):
    """The program's file in its build's folder: the name itself, or name.exe."""
    for candidate in (name, name + ".exe"):
        path = os.path.join(folder, candidate)
        if os.path.isfile(path):
            return os.path.abspath(path)
    return None


class Player:
    """Plays a script on the programs of one build's folder; the programs run in the
    working folder given, or in the tool's own."""

    def __init__(self, script, folder, build, settings, prefix, working_folder=None,
                 sandbox=None, limits=None):
        """sandbox and limits, if given, are functions of whether the program runs
        under Wine: the Sandbox to run it in, or None; the function that sets its
        resource limits, or None."""
        self.script = script
        self.folder = folder
        self.working_folder = working_folder
        self.settings = dataclasses.replace(settings)
        self.prefix = prefix
        self.sandbox = sandbox
        self.limits = limits
        self.run = None  # the ProgramRun of the program started last
        self.on_wine = False
        self.outcome = ScriptRun(script, build)
        self.script_deadline = None

    def play(self):
        started = time.monotonic()
        if self.settings.script_time_limit is not None:
            self.script_deadline = started + self.settings.script_time_limit
        steps = list(self.script.steps)
        try:
            while steps:
                result = self.play_step(steps.pop(0))
                self.outcome.results.append(result)
                if (not result.stopped and result.verdict == "failed"
                        and self.settings.stop_at_first_failure):
                    result.stopped = True
                    result.details.append("the script stops at its first failure")
                if not result.stopped and steps and self.out_of_time():
                    result.stopped, result.cause = True, "time limit"
                    result.details.append(self.time_limit_text())
                    self.call_a_flood(result)
                if result.stopped:
                    self.outcome.results += [StepResult(rest, "not run") for rest in steps]
                    break
        finally:
            self.finish_program()
        self.outcome.seconds = time.monotonic() - started
        return self.outcome

    def out_of_time(self):
        return self.script_deadline is not None and time.monotonic() >= self.script_deadline

    def time_limit_text(self):
        return (f"the script's time limit of {self.settings.script_time_limit:g} s ran out: "
                "the steps after this one were not run")

    def play_step(self, step):
        began = time.monotonic()
        result = StepResult(step, "passed")
        timed_out = False
        try:
            note = self.perform(step)
            if note:
                result.details.append(note)
            self.check_flood()
        except CheckFailed as failure:
            result.verdict, result.details = "failed", failure.details
            timed_out = failure.timed_out
            try:
                self.check_flood()
            except StopScript as flood:
                result.details[:0] = flood.details
                result.stopped, result.cause = True, flood.cause
        except StopScript as failure:
            result.verdict, result.details = "failed", failure.details
            result.stopped, result.cause = True, failure.cause
            timed_out = failure.timed_out
        if result.verdict == "failed" and self.out_of_time() and result.cause is None:
            result.stopped, result.cause = True, "time limit"
            result.details.append(self.time_limit_text())
            timed_out = True
        if timed_out:
            self.call_a_flood(result)
        result.seconds = time.monotonic() - began
        return result

    def check_flood(self):
        if self.settings.stop_on_flood and self.run is not None and self.run.flooded:
            raise StopScript(self.flood_text(), cause="flood")

    def flood_text(self):
        return (f"the program wrote more than {self.settings.output_cap} bytes (a flood): "
                "it was ended")

    def still_flooding(self):
        """Whether the program has written much, and was writing still a moment ago."""
        run = self.run
        return (run is not None and run.last_output_at is not None
                and run.output_size >= min(FLOOD_LEAST, self.settings.output_cap)
                and time.monotonic() - run.last_output_at < STILL_WRITING)

    def call_a_flood(self, result):
        """A step whose time ran out while the program kept writing, much, failed by a
        flood: the same as a faster console would have shown by the output cap."""
        if result.cause == "flood" or not self.still_flooding():
            return
        result.cause = "flood"
        result.details.insert(0, f"the program was still writing when the time ran out, "
                                 f"{self.run.output_size} bytes in all (a flood)")
        if self.settings.stop_on_flood:
            result.stopped = True

    def bounded(self, deadline):
        """The deadline, or the script's own if that comes first."""
        return deadline if self.script_deadline is None else min(deadline,
                                                                  self.script_deadline)

    # ----- the program ------------------------------------------------------------

    def running(self):
        """The running program, or the reason the step cannot go on."""
        if self.run is None:
            raise StopScript("no program is running")
        if self.run.ended():
            self.run.read_until(time.monotonic())
            raise StopScript(f"the program {self.describe_end()} before this step")
        return self.run

    def describe_end(self):
        """How the program ended, to follow "the program"."""
        status = self.run.status
        if status is None:
            return "is still running"
        if status < 0:
            try:
                name = signal.Signals(-status).name
            except ValueError:
                name = f"signal {-status}"
            return f"was ended by {name} ({signal.strsignal(-status)})"
        report = self.wine_report()
        return f"ended with exit code {status}" + (f"; Wine: {report}" if report else "")

    def wine_report(self):
        """Wine's own line about a fault that ended the program, if it wrote one."""
        if not self.on_wine:
            return None
        marker = b"wine: Unhandled "
        place = self.run.output.find(marker)
        if place < 0:
            return None
        line = self.run.output[place + len("wine: "):].split(b"\r")[0].split(b"\n")[0]
        return line.decode("utf-8", "replace").split(", starting debugger")[0]

    def finish_program(self):
        """Ends the program of the last start and keeps what it left: the screen,
        the transcript, how it ended."""
        run = self.run
        if run is None:
            return
        if run.ended():
            run.settle(CLOSING_TIME)
        still_running = not run.ended()
        killed = run.stop()
        own = [(pid, name) for pid, name in killed if pid != run.pid]
        helpers = [(pid, name) for pid, name in own if self.on_wine
                   and name in runner.WINE_HELPERS]
        own = [entry for entry in own if entry not in helpers]
        end = ProgramEnd(None if still_running else run.status, own, self.wine_report(),
                         helpers, list(run.wine_lines), run.watch.fallback)
        self.outcome.ends.append(end)
        screen = run.screen
        self.outcome.snapshots.append(Snapshot(screen.cells(), screen.text(),
                                               screen.cursor(), screen.cursor_visible))
        self.outcome.events += run.events
        self.outcome.output += bytes(run.output)
        self.outcome.output_size += run.output_size
        self.outcome.flooded = self.outcome.flooded or run.flooded
        run.close()
        self.run = None

    def timeout_of(self, step):
        return step.timeout if step.timeout is not None else self.settings.timeout

    def deadline(self, step):
        return self.bounded(time.monotonic() + self.timeout_of(step))

    # ----- the steps ------------------------------------------------------------------

    def perform(self, step):
        """Does the step; gives a note for its line, or raises CheckFailed or
        StopScript."""
        return getattr(self, "do_" + step.action.replace("-", "_"))(step)

    def do_set(self, step):
        if step.setting == "size":
            self.settings.columns, self.settings.rows = step.size
        elif step.setting == "typing":
            self.settings.typing_delay = step.seconds
        else:
            setattr(self.settings, step.setting, step.seconds)

    def do_start(self, step):
        if self.run is not None and not self.run.ended():
            raise StopScript("the program started before is still running")
        self.finish_program()
        path = find_program(self.folder, step.program)
        if path is None:
            raise StopScript(f"there is no program {step.program} (nor {step.program}.exe) "
                             f"in {self.folder}")
        self.on_wine = wine.is_windows_program(path)
        environment = dict(os.environ, TERM="xterm")
        for name in ("LINES", "COLUMNS"):
            environment.pop(name, None)
        sandbox = self.sandbox(self.on_wine) if self.sandbox else None
        if self.on_wine:
            try:
                self.prefix.prepare(server=sandbox is None)
            except (OSError, RuntimeError) as error:
                raise StopScript(f"Wine cannot be made ready: {error}") from None
            try:
                command = self.prefix.command(path, step.arguments)
            except RuntimeError as error:
                raise StopScript(str(error)) from None
            environment = self.prefix.environment(environment, own_server=sandbox is not None)
        else:
            command = [path, *step.arguments]
        self.outcome.program = " ".join(command)
        limits = self.limits(self.on_wine) if self.limits else None
        try:
            self.run = ProgramRun(command, self.settings.rows, self.settings.columns,
                                  environment, self.working_folder, self.on_wine,
                                  self.settings.output_cap, sandbox, limits)
        except OSError as error:
            raise StopScript(f"{path} cannot be started: {error.strerror}") from None
        self.run.stop_when_flooded = self.settings.stop_on_flood
        return "under Wine" if self.on_wine else None

    def type_keys(self, keys, deadline=None, ahead=False):
        run = self.running()
        for data in keys:
            if not ahead:
                self.wait_for_reader(deadline)
            run.write(data)
            run.typed(data, ahead)
            gap = ESCAPE_GAP if data == b"\x1b" else 0.0
            run.pause(max(self.settings.typing_delay, gap))

    def wait_for_reader(self, deadline=None):
        """Types only into a program that waits for input and has taken the key
        before, as a person would who watches the screen (see waiting.py): typed
        earlier, a key would be echoed by the terminal, or dropped by a key poll that
        finds it pending with the key before."""
        run = self.run
        if run.reads_input():
            return
        if deadline is None:
            deadline = self.bounded(time.monotonic() + self.settings.timeout)
        waited = deadline - time.monotonic()
        while not (run.ended() or run.reads_input()):
            self.check_flood()
            if time.monotonic() >= deadline:
                if self.out_of_time():
                    raise StopScript(self.time_limit_text(), cause="time limit")
                raise StopScript(f"the program reads no input: it was not waiting for a key "
                                 f"or a line after {seconds_text(max(waited, 0))} s",
                                 cause="hang")
            run.read_until(min(deadline, time.monotonic() + POLL_INTERVAL))
        self.running()

    def do_type(self, step):
        keys = [character.encode() for character in step.text]
        self.type_keys(keys + ([b"\r"] if step.enter else []), ahead=step.ahead)

    def do_press(self, step):
        keys = [data for _, data in step.keys]
        if step.until is None:
            self.type_keys(keys, ahead=step.ahead)
            return None
        deadline = self.deadline(step.until)
        presses = 0
        while True:
            self.type_keys(keys, deadline, ahead=step.ahead)
            presses += 1
            wait_until = min(deadline, time.monotonic() + self.settings.repeat)
            try:
                self.check(step.until, wait_until)
                return f"pressed {times(presses)}" if presses > 1 else None
            except CheckFailed as failure:
                # What the program does with keys after that is anyone's guess.
                if time.monotonic() >= deadline or self.run.ended():
                    raise StopScript(*failure.details, f"pressed {times(presses)}",
                                     timed_out=failure.timed_out) from None

    def do_pause(self, step):
        """Lets the time pass even when the program has ended and its terminal closed
        (with nothing more to read)."""
        until = self.bounded(time.monotonic() + step.seconds)
        if self.run is not None:
            self.run.pause(max(0.0, until - time.monotonic()))
        time.sleep(max(0.0, until - time.monotonic()))

    def do_end_input(self, step):
        run = self.running()
        if self.on_wine:
            # A console line that begins with Ctrl+Z ends a Windows program's typed
            # input. The terminal would take the byte for its stop key, since a Wine
            # console leaves the terminal's signals on: that key goes first.
            self.wait_for_reader()
            run.switch_off_stop_key()
            self.type_keys([CTRL_Z, b"\r"])
            return
        # Typed as any key is, once the program reads; the key after it waits until the
        # program has come back from the read that it ended.
        self.wait_for_reader()
        character = run.end_of_file_character()
        if character in (b"\0", 0):
            raise StopScript("the terminal has no end-of-file character")
        self.type_keys([character])

    def do_wait(self, step):
        try:
            self.check(step, self.deadline(step))
        except CheckFailed as failure:
            raise StopScript(*failure.details, timed_out=failure.timed_out) from None

    def do_expect_row(self, step):
        self.check(step, self.deadline(step))

    do_expect_screen = do_expect_colours = do_expect_cursor = do_expect_row

    def do_expect_exit(self, step):
        if self.run is None:
            raise StopScript("no program was started")
        timeout = self.timeout_of(step)
        status = self.run.wait_for_end(self.deadline(step))
        if status is None:
            self.finish_program()
            if self.out_of_time():
                raise StopScript(f"expected the program to end with exit code {step.code}; "
                                 + self.time_limit_text(), cause="time limit")
            raise StopScript(f"expected the program to end with exit code {step.code}; it "
                             f"had not ended after {seconds_text(timeout)} s: it hangs or "
                             "waits for input, and was killed", cause="hang")
        # What it wrote last may reach the terminal's other side a moment after its
        # end (on a busy machine, and under Wine through its console host): the steps
        # after this one see the screen it left.
        self.run.settle(CLOSING_TIME)
        problem = checks.compare_exit(step, status, self.describe_end())
        if problem is not None:
            raise CheckFailed(*problem.details)

    # ----- checks -------------------------------------------------------------------

    def check(self, step, deadline):
        """Waits until the screen check holds (checks.py compares); raises CheckFailed with
        the difference."""
        if self.run is None:
            raise StopScript("no program was started")
        compare = checks.COMPARISONS[step.action]
        screen = self.run.screen
        problem = compare(step, screen)
        if problem is None:
            return
        if problem.at_once:
            raise CheckFailed(*problem.details)
        holds = self.run.read_until(deadline, lambda: compare(step, screen) is None)
        if holds:
            return
        problem = compare(step, screen)
        if self.settings.stop_on_flood and self.run.flooded:
            # The wait was cut short by the flood.
            raise StopScript(self.flood_text(), *problem.details, cause="flood")
        ended = self.run.ended()
        waited = "" if ended else f" after {seconds_text(self.timeout_of(step))} s"
        raise CheckFailed(problem.details[0] + waited, *problem.details[1:],
                          *([f"the program {self.describe_end()}"] if ended else []),
                          timed_out=not ended)
