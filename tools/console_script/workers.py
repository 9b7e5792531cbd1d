"""Submissions graded side by side, each in a worker process of its own, as many at a
time as asked; and every one of them ended at once when the run is interrupted.

A worker leaves the terminal's Ctrl+C (which reaches its process group) and a hang-up
to the run's own process. On SIGINT, SIGTERM or SIGHUP the run stops starting workers
and asks each one that runs to end (SIGTERM): it ends its programs as the end of a
script does. What is left after a moment is killed, the worker and every process that
carries one of its marks: its programs, their sandboxes and its builds, each in a
session of its own. The run then writes what results there are and ends with 128 and
the signal's number.
"""

import multiprocessing
import multiprocessing.connection
import os
import signal
import sys
import time

from . import runner

ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# How long a worker asked to end may take to end its programs before it is killed.
ENDING_TIME = 1.0


class Interrupted(BaseException):
    """The run was told to end by a signal (a BaseException: no handler of a tool's
    fault catches it)."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number


def interrupt(number, _frame):
    raise Interrupted(number)


class Interruptible:
    """While it holds, the ending signals raise Interrupted in the run's process."""

    def __enter__(self):
        self.before = {number: signal.signal(number, interrupt) for number in ENDING_SIGNALS}
        return self

    def __exit__(self, *_):
        for number, handler in self.before.items():
            signal.signal(number, handler)
        return False


def ignore_ending_signals():
    """After an interruption: the results are being written, and a second Ctrl+C would
    only lose them."""
    for number in ENDING_SIGNALS:
        signal.signal(number, signal.SIG_IGN)


def worker(work, job):
    """In the worker process: the run's process decides on Ctrl+C and hang-ups, and a
    SIGTERM ends the work as an interruption does."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, interrupt)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, ENDING_SIGNALS)
    try:
        work(job)
    except Interrupted as interruption:
        sys.exit(128 + interruption.number)


def start(context, work, job):
    """A worker for the job; the ending signals wait while it is made, so that none
    reaches it before it has set its own handlers."""
    process = context.Process(target=worker, args=(work, job), daemon=True)
    signal.pthread_sigmask(signal.SIG_BLOCK, ENDING_SIGNALS)
    try:
        process.start()
    finally:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, ENDING_SIGNALS)
    return process


def run_all(jobs, work, at_a_time, finished):
    """Runs work(job) for every job, each in a worker of its own, at_a_time at once;
    calls finished(job, exit_code) here as each worker ends. On an interruption ends
    every worker and everything of theirs, and raises Interrupted with the jobs that
    were running as its jobs."""
    context = multiprocessing.get_context("fork")
    waiting = list(jobs)
    running = {}  # sentinel: (process, job)
    try:
        while waiting or running:
            while waiting and len(running) < max(1, at_a_time):
                job = waiting.pop(0)
                process = start(context, work, job)
                running[process.sentinel] = process, job
            for sentinel in multiprocessing.connection.wait(list(running)):
                process, job = running.pop(sentinel)
                process.join()
                finished(job, process.exitcode)
    except Interrupted as interruption:
        ignore_ending_signals()
        end_all([process for process, _ in running.values()])
        interruption.jobs = [job for _, job in running.values()]
        raise


def end_all(processes):
    """Asks the workers to end, kills those that have not after ENDING_TIME, and kills
    every process left that carries a mark of theirs."""
    for process in processes:
        if process.is_alive():
            os.kill(process.pid, signal.SIGTERM)
    deadline = time.monotonic() + ENDING_TIME
    alive = [process for process in processes if process.is_alive()]
    while alive and time.monotonic() < deadline:
        multiprocessing.connection.wait([process.sentinel for process in alive],
                                        max(0.0, deadline - time.monotonic()))
        alive = [process for process in processes if process.is_alive()]
    for process in alive:
        process.kill()
    for process in processes:
        process.join()
    end_marked(process.pid for process in processes)


def end_marked(pids):
    """Kills every process that carries the mark of a run or a build of these
    workers."""
    starts = tuple(f"{runner.MARK}={start}{pid}-".encode() for pid in pids
                   for start in ("", "build-"))
    if not starts:
        return

    def marked(pid):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                return any(entry.startswith(starts) for entry in environ.read().split(b"\0"))
        except OSError:
            return False

    for entry in os.listdir("/proc"):
        if entry.isdigit() and marked(int(entry)):
            runner.kill_if(int(entry), marked)
