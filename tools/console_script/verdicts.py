"""One word for how a script went with one program on one build, the same word on every
build for the same behaviour, and the record of it that the table, the JSON results and
the report are made from.

    pass      every step passed
    fail      a step failed: the record names the first, with the difference
    no-build  the submission did not build (or its build ran out of time)
    timeout   the program neither ended nor waited for input when a step needed it to,
              or the script's time limit ran out
    crash     the program ended by a fault: a signal such as SIGSEGV on Linux, an
              unhandled exception under Wine (exit code 5 and Wine's report of the fault)
    flood     the program wrote more than the output cap, or was still writing, much,
              when a step's time or the script's ran out (a console as slow as Wine's
              never lets a flood reach the cap in time)

The record names the step that decided the word: for a timeout the step whose time ran
out, for a flood the step that the flood ended, else the first step that failed.
"""

import hashlib
import signal

from . import report

WORDS = ("pass", "fail", "no-build", "timeout", "crash", "flood")

# The signals that a fault of the program itself raises.
FAULT_SIGNALS = {signal.SIGSEGV, signal.SIGBUS, signal.SIGILL, signal.SIGFPE,
                 signal.SIGABRT, signal.SIGSYS, signal.SIGTRAP}


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


def crashed(end):
    """Whether a program's end was a fault: by a fault's signal on Linux; under Wine
    with an exit code that is not 0 and Wine's report of an unhandled exception."""
    if end.status is None:
        return False
    if end.status < 0:
        return -end.status in FAULT_SIGNALS
    return end.status != 0 and bool(end.wine_report)


def word_of(run):
    """The verdict of a played script (a play.ScriptRun)."""
    if any(crashed(end) for end in run.ends):
        return "crash"
    if run.flooded or any(result.cause == "flood" for result in run.results):
        return "flood"
    if any(result.cause in ("hang", "time limit") for result in run.results):
        return "timeout"
    return "pass" if run.passed else "fail"


# The causes of a step's failure that make each word.
CAUSES = {"flood": ("flood",), "timeout": ("hang", "time limit")}


def deciding_step(run, word=None):
    """The result of the step that gave the run its word (see above), or None."""
    causes = CAUSES.get(word or word_of(run), ())
    return (next((result for result in run.results if result.cause in causes), None)
            or next((result for result in run.results if result.verdict == "failed"), None))


def screen_digest(run):
    """What the screens of every start showed, as one short text to compare builds by."""
    digest = hashlib.sha256()
    for snapshot in run.snapshots:
        digest.update("\n".join(snapshot.text).encode("utf-8", "backslashreplace") + b"\f")
    return digest.hexdigest()[:16]


def exit_of(run):
    """The last program's exit code and signal name; None for one that the tool ended."""
    end = run.ends[-1] if run.ends else None
    if end is None or end.status is None:
        return None, None
    if end.status < 0:
        return None, signal_name(-end.status)
    return end.status, None


def snapshot_record(snapshot):
    """A screen as text rows and, row by row, runs of (first column, attribute)."""
    runs = []
    for row in snapshot.cells:
        row_runs = []
        for column, (_, attribute) in enumerate(row):
            if not row_runs or row_runs[-1][1] != attribute:
                row_runs.append([column, attribute])
        runs.append(row_runs)
    return {"cells": [[text for text, _ in row] for row in snapshot.cells],
            "text": snapshot.text, "attributes": runs, "cursor": list(snapshot.cursor),
            "cursor_visible": snapshot.cursor_visible}


def cell_record(run, submission, script_name, build):
    """The record of a played script: the line of the JSON results and, under
    "details", what the report shows of it."""
    word = word_of(run)
    failure = deciding_step(run, word)
    code, signal_text = exit_of(run)
    ended = sum(len(end.left_behind) for end in run.ends)
    wine_reports = [end.wine_report for end in run.ends if end.wine_report]
    counts = report.verdict_counts(run)
    record = {
        "submission": submission, "script": script_name, "build": build,
        "verdict": word,
        "step": ({"line": failure.step.line, "source": failure.step.source}
                 if failure else None),
        "difference": failure.details if failure else [],
        "exit_code": code, "signal": signal_text,
        "seconds": round(run.seconds, 2),
        "steps_passed": counts["passed"], "steps_failed": counts["failed"],
        "steps_not_run": counts["not run"],
        "processes_ended": ended,
        "ended_by_tool": any(end.status is None for end in run.ends),
        "left_behind": [name for end in run.ends for _, name in end.left_behind],
        "wine_report": wine_reports[0] if wine_reports else None,
        "output_bytes": run.output_size, "output_kept": len(run.output),
        "screens": screen_digest(run),
    }
    record["details"] = {
        "steps": [{"line": result.step.line, "source": result.step.source,
                   "verdict": result.verdict, "details": result.details,
                   "seconds": round(result.seconds, 2)} for result in run.results],
        "screens": [snapshot_record(snapshot) for snapshot in run.snapshots],
        "ends": [{"status": end.status, "left_behind": [name for _, name in end.left_behind],
                  "wine_helpers": [name for _, name in end.wine_helpers],
                  "wine_lines": end.wine_lines, "typing_rule": end.typing_rule}
                 for end in run.ends],
        "transcript": shortened(report.transcript(run)),
    }
    return record


# What the report shows of a transcript; the whole one is kept in a file beside it.
TRANSCRIPT_SHOWN = 100_000


def shortened(text):
    if len(text) <= TRANSCRIPT_SHOWN:
        return text
    cut = text.rfind("\n", 0, TRANSCRIPT_SHOWN) + 1 or TRANSCRIPT_SHOWN
    return text[:cut] + f"# ... {len(text) - cut} more characters in the transcript's file\n"


def no_build_record(submission, script_name, build, reason):
    return {"submission": submission, "script": script_name, "build": build,
            "verdict": "no-build", "step": None, "difference": [reason], "exit_code": None,
            "signal": None, "seconds": 0.0, "steps_passed": 0, "steps_failed": 0,
            "steps_not_run": 0, "processes_ended": 0, "ended_by_tool": False,
            "left_behind": [],
            "wine_report": None, "output_bytes": 0, "output_kept": 0, "screens": "",
            "details": {"steps": [], "screens": [], "ends": [], "transcript": ""}}


def disagreements(records):
    """For the records of one submission and one script on several builds: what
    differs between them (verdicts, exit codes, screens), as sentences."""
    found = []
    first = records[0]
    for other in records[1:]:
        pair = f"{first['build']} and {other['build']}"
        if first["verdict"] != other["verdict"]:
            found.append(f"{first['verdict']} on {first['build']}, {other['verdict']} on "
                         f"{other['build']}")
        elif first["verdict"] not in ("pass", "fail"):
            continue  # where a flood or a hang was cut off says nothing of the builds
        elif (first["exit_code"], first["signal"]) != (other["exit_code"], other["signal"]):
            found.append(f"the exit codes differ between {pair}")
        elif first["screens"] != other["screens"]:
            rows = differing_rows(first, other)
            found.append(f"the final screens of {pair} differ" +
                         (f" in rows {', '.join(map(str, rows))}" if rows else ""))
    return found


def differing_rows(first, other):
    screens = first["details"]["screens"], other["details"]["screens"]
    if not screens[0] or not screens[1]:
        return []
    return [index for index, (a, b) in enumerate(zip(screens[0][-1]["text"],
                                                     screens[1][-1]["text"])) if a != b]
