"""Submissions and their builds: each built in a folder of its own against a kit of the
library (an unpacked kit, or its zip file), with the rules of the kit's own makefile, so
that a submission builds as its author built it with that kit: C, C++, GNU as (.S) and
NASM (.asm).

A submission is a folder (a student's) or a single source file. A program that the
scripts start as NAME is built from NAME.c, NAME.cpp, NAME.S or NAME.asm; a folder or
file with one source and scripts that start one program may name it as it likes.
"""

import dataclasses
import os
import re
import shutil
import signal
import subprocess
import time
import zipfile

from . import runner, sandbox as sandboxes

SOURCE_SUFFIXES = (".c", ".cpp", ".S", ".asm")

# What is kept of a build's output in its log.
LOG_CAP = 256 * 1024


@dataclasses.dataclass
class Kit:
    name: str  # the build it is for: windows-x86, linux-x64, ...
    folder: str
    suffix: str  # of its programs: ".exe" or ""

    @property
    def for_windows(self):
        return self.suffix == ".exe"


class KitError(Exception):
    pass


def kit_name(folder):
    """The build of a kit from its folder's name, cotter-1.0.0-linux-x64: linux-x64."""
    base = os.path.basename(os.path.normpath(folder))
    match = re.fullmatch(r"[A-Za-z]+-\d+(?:\.\d+)*-(.+)", base)
    return match.group(1) if match else base


def open_kit(text, unpack_folder):
    """[NAME=]KIT, where KIT is an unpacked kit (a folder with its Makefile) or its zip
    file, which is unpacked into unpack_folder once."""
    name, equals, path = text.partition("=")
    if not equals or not name:
        name, path = "", text
    path = os.path.abspath(os.path.expanduser(path))
    if os.path.isfile(path) and zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            tops = {entry.split("/")[0] for entry in archive.namelist()}
            target = os.path.join(unpack_folder, os.path.splitext(os.path.basename(path))[0])
            # zipfile keeps no modes: a kit holds no program of its own to run.
            archive.extractall(target)
        path = os.path.join(target, tops.pop()) if len(tops) == 1 else target
    makefile = os.path.join(path, "Makefile")
    if not os.path.isfile(makefile):
        raise KitError(f"{path}: no kit there (a kit's folder holds its Makefile)")
    return Kit(name or kit_name(path), path, program_suffix(path))


def program_suffix(folder):
    """What the kit's makefile names its programs with, as make itself reads it: from
    the variables that make prints with a dry run of clean, a goal that builds nothing
    (a goal of another name is taken for a program's: make prog builds prog.exe)."""
    probe = subprocess.run(
        ["make", "-s", "-n", "-p", "-f", os.path.join(folder, "Makefile"), "clean"],
        cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    said = re.findall(r"^EXE :?= ?(.*)$", probe.stdout, re.M)
    if probe.returncode != 0 or not said:
        raise KitError(f"{folder}: the kit's makefile refuses to build: "
                       + (probe.stderr.strip() or "it names no suffix of its programs (EXE)"))
    return said[-1].strip()


@dataclasses.dataclass
class Submission:
    name: str  # as the folder or file is called
    key: str  # a name for files: letters, digits, . _ -
    path: str

    @property
    def is_file(self):
        return os.path.isfile(self.path)


def file_key(name):
    return re.sub(r"[^A-Za-z0-9_.-]+", "_", name).strip("._") or "_"


def unique_keys(names):
    """A file key for each name, in order, none the same: a key taken already gets a _
    more, as two names that differ in their other characters would share one."""
    keys, taken = {}, set()
    for name in names:
        key = file_key(name)
        while key in taken:
            key += "_"
        taken.add(key)
        keys[name] = key
    return keys


def find_submissions(folder):
    """Every folder, and every source file, in the class folder, by name."""
    found, keys = [], set()
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        if entry.startswith("."):
            continue
        if os.path.isdir(path) or entry.endswith(SOURCE_SUFFIXES):
            name = entry if os.path.isdir(path) else os.path.splitext(entry)[0]
            key = file_key(name)
            while key in keys:
                key += "_"
            keys.add(key)
            found.append(Submission(name, key, os.path.abspath(path)))
    return found


def sources_of(folder):
    return sorted(entry for entry in os.listdir(folder) if entry.endswith(SOURCE_SUFFIXES)
                  and os.path.isfile(os.path.join(folder, entry)))


def prepare_folder(submission, programs, folder):
    """Copies the submission into its build folder; gives what is missing, or None."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    if submission.is_file:
        suffix = os.path.splitext(submission.path)[1]
        if len(programs) != 1:
            return (f"one source file, and the scripts start {len(programs)} programs "
                    f"({', '.join(programs)}): a folder with a source for each is needed")
        shutil.copy(submission.path, os.path.join(folder, programs[0] + suffix))
        return None
    shutil.copytree(submission.path, folder, symlinks=True, dirs_exist_ok=True)
    sources = sources_of(folder)
    missing = [name for name in programs
               if not any(name + suffix in sources for suffix in SOURCE_SUFFIXES)]
    if missing and len(programs) == 1 and len(sources) == 1:
        shutil.copy(os.path.join(folder, sources[0]),
                    os.path.join(folder, programs[0] + os.path.splitext(sources[0])[1]))
        return None
    if missing:
        return ("no source for " + ", ".join(missing) + " (" +
                ", ".join(f"{missing[0]}{suffix}" for suffix in SOURCE_SUFFIXES) + ")")
    return None


@dataclasses.dataclass
class BuildResult:
    ok: bool
    reason: str  # why not, for the table
    seconds: float
    folder: str
    log: str


def build(submission, kit, programs, folder, log_path, time_limit, memory_limit,
          use_sandbox=True):
    """Builds every program of the submission with the kit into folder; the log of it
    goes to log_path."""
    started = time.monotonic()
    os.makedirs(os.path.dirname(log_path), exist_ok=True)
    missing = prepare_folder(submission, programs, folder)
    if missing:
        write_log(log_path, [f"# {submission.name} for {kit.name}: {missing}\n"])
        return BuildResult(False, missing, 0.0, folder, log_path)
    bwrap = sandboxes.bubblewrap() if use_sandbox else None
    log = [f"# {submission.name} for {kit.name}, with {kit.folder}/Makefile"
           f"{', inside bubblewrap' if bwrap else ', with no sandbox'}\n"]
    reason = None
    for name in programs:
        command = ["make", "-f", os.path.join(kit.folder, "Makefile"), name + kit.suffix]
        log.append("$ " + " ".join(command) + "\n")
        if bwrap:
            command = sandboxes.Sandbox(bwrap, folder, readable=[kit.folder]).wrap(command)
        remaining = time_limit - (time.monotonic() - started)
        code, output, timed_out = run_limited(command, folder, max(remaining, 0.1),
                                              memory_limit)
        log.append(output)
        if timed_out:
            reason = f"the build of {name} took longer than {time_limit:g} s: it was ended"
        elif code != 0:
            reason = f"the build of {name} failed (make ended with {code}): see the log"
        elif not os.path.isfile(os.path.join(folder, name + kit.suffix)):
            reason = f"make built no {name + kit.suffix}"
        if reason:
            log.append(f"# {reason}\n")
            break
    write_log(log_path, log)
    return BuildResult(reason is None, reason, time.monotonic() - started, folder, log_path)


def run_limited(command, folder, seconds, memory_limit):
    """Runs the command in a session of its own, its output (capped) kept; ends it and
    every process of its session or carrying its mark at the time limit."""
    mark = f"build-{os.getpid()}-{time.monotonic_ns()}"
    environment = dict(os.environ, LC_ALL="C", **{runner.MARK: mark})
    process = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               env=environment, start_new_session=True,
                               preexec_fn=sandboxes.limiter(memory_limit, 256 << 20))
    timed_out = False
    try:
        output, _ = process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        timed_out = True
        end_processes(process.pid, mark)
        output, _ = process.communicate()
    except BaseException:
        end_processes(process.pid, mark)  # the run is interrupted
        process.wait()
        raise
    end_processes(process.pid, mark)
    text = output[:LOG_CAP].decode("utf-8", "replace")
    if len(output) > LOG_CAP:
        text += f"\n# ... {len(output) - LOG_CAP} more bytes of output not kept\n"
    return process.returncode, text, timed_out


def end_processes(session, mark):
    marked = f"{runner.MARK}={mark}".encode()
    try:
        os.killpg(session, signal.SIGKILL)
    except OSError:
        pass
    for entry in os.listdir("/proc"):
        if entry.isdigit() and runner.carries(int(entry), marked):
            runner.kill_if(int(entry), lambda pid: runner.carries(pid, marked))


def write_log(path, parts):
    with open(path, "w", encoding="utf-8") as log:
        log.write("".join(parts))
