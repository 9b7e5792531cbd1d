"""A grading run: every submission of a class folder built with each kit, every script
of the assignment played on each build, and the results written for a person (the
table, the HTML report) and for a machine (CSV, JSON lines).

Submissions run side by side, as many at a time as the machine has cores, each in a
worker process of its own (workers.py), which writes each cell's record as it is made;
an interrupted run writes the results of the cells made. A run may be
one shard of several (--shard K/N takes every N-th submission from the K-th on, by
name); `merge` puts the shards' results folders together into one table and report,
the same as one run of the whole class would give. No scheduler of the tool's own: a
CI matrix, GNU parallel over hosts or a batch system's array runs the shards.

The results folder:
    results.jsonl          a line per submission, script and build
    results.csv            the same as a table
    shard.json             which shard this is, of what class and assignment
    report/index.html      the class page; report/<submission>.html a page each
    builds/<submission>/<build>.log
    transcripts/<submission>/<script>.<build>.transcript.txt
    cells/<submission>/<script>.<build>.json   what the report shows of each
    work/<submission>/<build>/                 the build folder, where the program ran
"""

import dataclasses
import json
import os
import shutil
import signal
import sys
import traceback

from . import building, html, play, report, sandbox as sandboxes, script, tables
from . import verdicts, waiting, wine, workers

# The exit statuses of the tool, the most serious first; the manual has the table.
STATUS_PASSED = 0
STATUS_FAILED = 1
STATUS_USAGE = 2
STATUS_BUILDS_DISAGREE = 3
STATUS_SCRIPT_REFUSED = 4
STATUS_CANNOT_RUN = 5


@dataclasses.dataclass
class Options:
    class_folder: str
    scripts: list
    kits: list  # texts: [NAME=]KIT
    results: str
    jobs: int
    shard: tuple = (1, 1)
    build_time_limit: float = 120.0
    memory_limit: int = 1 << 30
    sandbox: bool = True
    settings: play.Settings = None
    wine_prefixes: str = None


@dataclasses.dataclass
class Job:
    """What a worker needs for one submission."""
    submission: building.Submission
    kits: list
    scripts: list  # (name, parsed script)
    programs: list
    results: str
    options: Options


def script_name(path):
    return os.path.splitext(os.path.basename(path))[0]


def read_scripts(paths):
    """The scripts that can be played, and the refused ones with their errors."""
    good, refused = [], []
    for path in paths:
        try:
            good.append((script_name(path), script.read(path)))
        except OSError as error:
            refused.append((path, f"{path}: cannot be read: {error.strerror}"))
        except script.ScriptErrors as errors:
            refused.append((path, str(errors)))
    return good, refused


def expand_scripts(paths):
    """Script files, and the .script files of folders given, in name order."""
    found = []
    for path in paths:
        if os.path.isdir(path):
            found += sorted(os.path.join(path, entry) for entry in os.listdir(path)
                            if entry.endswith(".script"))
        else:
            found.append(path)
    return found


def shard_of(submissions, shard):
    number, count = shard
    return [submission for index, submission in enumerate(submissions)
            if index % count == number - 1]


def cell_stem(results, folder, submission, name, build):
    return os.path.join(results, folder, submission.key, f"{name}.{building.file_key(build)}")


def cell_path(results, submission, name, build):
    return cell_stem(results, "cells", submission, name, build) + ".json"


def cells_of(job):
    """The records of the job's cells that have been made, in the order they are made."""
    records = []
    for kit in job.kits:
        for name, _ in job.scripts:
            try:
                with open(cell_path(job.results, job.submission, name, kit.name),
                          encoding="utf-8") as cell:
                    records.append(json.load(cell))
            except (OSError, ValueError):
                continue  # not made: the run was interrupted, or the tool failed
    return records


def grade_in_worker(job):
    """A worker's job: grade_submission; should the tool itself fail there, each cell
    not made says so, and the run goes on."""
    try:
        grade_submission(job)
    except Exception:
        failure = "the tool failed: " + traceback.format_exc()
        for kit in job.kits:
            for name, _ in job.scripts:
                if not os.path.exists(cell_path(job.results, job.submission, name,
                                                kit.name)):
                    record = verdicts.no_build_record(job.submission.name, name, kit.name,
                                                      failure)
                    write_cell(job.results, job.submission, dict(record, verdict="fail"))


def grade_submission(job):
    """Builds one submission with every kit and plays every script on each build; the
    records of its cells, each written as it is made."""
    options = job.options
    prefix = wine.WinePrefix(options.wine_prefixes)
    records = []
    # What an earlier run in the same results folder left.
    shutil.rmtree(os.path.join(job.results, "cells", job.submission.key), ignore_errors=True)
    try:
        for kit in job.kits:
            folder = os.path.join(job.results, "work", job.submission.key,
                                  building.file_key(kit.name))
            log = os.path.join(job.results, "builds", job.submission.key,
                               building.file_key(kit.name) + ".log")
            built = building.build(job.submission, kit, job.programs, folder, log,
                                   options.build_time_limit, options.memory_limit,
                                   options.sandbox)
            for name, parsed in job.scripts:
                if not built.ok:
                    record = verdicts.no_build_record(job.submission.name, name, kit.name,
                                                      built.reason)
                else:
                    record = play_one(job, kit, name, parsed, folder, prefix)
                record["build_log"] = os.path.relpath(log, job.results)
                records.append(record)
                write_cell(job.results, job.submission, record)
    finally:
        prefix.close()
    return records


def play_one(job, kit, name, parsed, folder, prefix):
    options = job.options
    bwrap = sandboxes.bubblewrap() if options.sandbox else None

    def sandbox(on_wine):
        if bwrap is None:
            return None
        if on_wine:
            # A Wine server of the run's own starts in the sandbox, on a throwaway view
            # of the prepared prefix.
            return sandboxes.Sandbox(bwrap, folder, throwaway=[prefix.path],
                                     console_host=waiting.CONSOLE_HOST)
        return sandboxes.Sandbox(bwrap, folder)

    def limits(on_wine):
        return sandboxes.limiter(options.memory_limit, 256 << 20,
                                 limit_address_space=not on_wine)

    player = play.Player(parsed, folder, kit.name, options.settings, prefix, folder,
                         sandbox, limits)
    try:
        run = player.play()
    except Exception:  # the tool's own fault: the row says so, the run goes on
        record = verdicts.no_build_record(job.submission.name, name, kit.name,
                                          "the tool failed: " + traceback.format_exc())
        return dict(record, verdict="fail")
    record = verdicts.cell_record(run, job.submission.name, name, kit.name)
    transcript = cell_stem(job.results, "transcripts", job.submission, name, kit.name)
    os.makedirs(os.path.dirname(transcript), exist_ok=True)
    with open(transcript + ".transcript.txt", "w", encoding="utf-8") as text:
        text.write(report.transcript(run))
    record["transcript"] = os.path.relpath(transcript + ".transcript.txt", job.results)
    record["sandbox"] = bwrap is not None
    return record


def write_cell(results, submission, record):
    path = cell_path(results, submission, record["script"], record["build"])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Whole or not at all: a worker may be ended at any moment.
    with open(path + ".part", "w", encoding="utf-8") as cell:
        json.dump(record, cell)
    os.replace(path + ".part", path)


def grade(options, out=sys.stdout):
    """The whole run; its exit status. SIGINT, SIGTERM and SIGHUP end it at once, with
    the results of the cells made so far written."""
    with workers.Interruptible():
        try:
            return grade_interruptible(options, out)
        except workers.Interrupted as interruption:
            # Before any submission was started: there are no results to write.
            print(f"console-script grade: interrupted by "
                  f"{signal.Signals(interruption.number).name}", file=out, flush=True)
            return 128 + interruption.number


def grade_interruptible(options, out):
    missing = [path for path in options.scripts if not os.path.exists(path)]
    if missing:
        for path in missing:
            print(f"{path}: no such script or folder of scripts", file=out)
        return STATUS_CANNOT_RUN
    paths = expand_scripts(options.scripts)
    if not paths:
        print(f"{', '.join(options.scripts)}: no scripts there (a folder's scripts are its "
              ".script files)", file=out)
        return STATUS_CANNOT_RUN
    scripts, refused = read_scripts(paths)
    for _, errors in refused:
        print(f"{errors}\nrefused: its steps are not run", file=out, flush=True)
    if not os.path.isdir(options.class_folder):
        print(f"{options.class_folder}: no such folder of submissions", file=out)
        return STATUS_CANNOT_RUN
    options.results = os.path.abspath(options.results)
    options.class_folder = os.path.abspath(options.class_folder)
    os.makedirs(options.results, exist_ok=True)
    try:
        kits = [building.open_kit(text, os.path.join(options.results, "kits"))
                for text in options.kits]
    except (building.KitError, OSError) as error:
        print(f"console-script: {error}", file=out)
        return STATUS_CANNOT_RUN
    programs = sorted({step.program for _, parsed in scripts for step in parsed.steps
                       if step.action == "start"})
    everyone = building.find_submissions(options.class_folder)
    submissions = shard_of(everyone, options.shard)
    bwrap = sandboxes.bubblewrap() if options.sandbox else None
    print(f"{len(submissions)} of {len(everyone)} submissions (shard {options.shard[0]} "
          f"of {options.shard[1]}), {len(scripts)} scripts, builds "
          f"{', '.join(kit.name for kit in kits)}, {options.jobs} at a time, "
          + ("each inside bubblewrap" if bwrap else "with no sandbox (--no-sandbox)"
             if not options.sandbox else "with no sandbox (bubblewrap is not installed, or "
             "not usable here)"), file=out, flush=True)
    prefix = wine.WinePrefix(options.wine_prefixes)
    records = []
    interrupted = None
    jobs = [Job(submission, kits, scripts, programs, options.results, options)
            for submission in submissions]

    def finished(job, _exit_code):
        found = cells_of(job)
        records.extend(found)
        for record in found:
            print(tables.progress_line(record), file=out, flush=True)

    try:
        if any(kit.for_windows for kit in kits) and scripts:
            # Made before the workers start; held for the whole run, so that without a
            # sandbox the workers' prefixes never stop its server.
            prefix.prepare(server=bwrap is None)
        workers.run_all(jobs, grade_in_worker, options.jobs, finished)
    except workers.Interrupted as interruption:
        workers.ignore_ending_signals()
        interrupted = interruption.number
        for job in getattr(interruption, "jobs", []):
            records += cells_of(job)
        print(f"console-script grade: interrupted by {signal.Signals(interrupted).name}: "
              f"the results of the {len(records)} cells made are written", file=out,
              flush=True)
    finally:
        prefix.close()
    shard = {"shard": options.shard[0], "of": options.shard[1],
             "submissions": [submission.name for submission in submissions],
             "class": [submission.name for submission in everyone],
             "scripts": [name for name, _ in scripts], "refused": [path for path, _ in refused],
             "builds": [kit.name for kit in kits], "sandbox": bwrap is not None,
             "sandbox_asked": options.sandbox,
             "interrupted": signal.Signals(interrupted).name if interrupted else None}
    tables.write_results(options.results, records, shard)
    status = finish(options.results, records, shard, out)
    return 128 + interrupted if interrupted else status


def finish(results, records, shard, out):
    """Writes the table, CSV and report of the records; prints the table; gives the
    exit status."""
    tables.write_csv(os.path.join(results, "results.csv"), records)
    html.write_report(results, records, shard)
    print(file=out)
    print(tables.terminal_table(records), file=out)
    disagreeing = tables.disagreements_by_cell(records)
    for (submission, name), found in sorted(disagreeing.items()):
        print(f"{submission}, {name}: the builds disagree: {'; '.join(found)}", file=out)
    print(f"report: {os.path.join(results, 'report', 'index.html')}", file=out, flush=True)
    if shard["refused"]:
        return STATUS_SCRIPT_REFUSED
    if disagreeing:
        return STATUS_BUILDS_DISAGREE
    if not records or any(record["verdict"] != "pass" for record in records):
        return STATUS_FAILED
    return STATUS_PASSED


def merge(folders, results, out=sys.stdout):
    """Puts the results folders of a run's shards together; the exit status."""
    shards, records = [], []
    for folder in folders:
        try:
            with open(os.path.join(folder, "shard.json"), encoding="utf-8") as text:
                shards.append((folder, json.load(text)))
            records += tables.read_results(folder)
        except (OSError, ValueError) as error:
            print(f"{folder}: no results of a grading run there ({error})", file=out)
            return STATUS_CANNOT_RUN
    problem = incomplete(shards)
    if problem:
        print(f"console-script merge: {problem}", file=out)
        return STATUS_CANNOT_RUN
    os.makedirs(results, exist_ok=True)
    for folder, _ in shards:
        if os.path.abspath(folder) == os.path.abspath(results):
            continue
        for part in ("builds", "transcripts", "cells"):
            if os.path.isdir(os.path.join(folder, part)):
                shutil.copytree(os.path.join(folder, part), os.path.join(results, part),
                                dirs_exist_ok=True)
    first = shards[0][1]
    shard = dict(first, shard=1, of=1, submissions=first["class"],
                 refused=sorted({path for _, text in shards for path in text["refused"]}),
                 sandbox=all(text["sandbox"] for _, text in shards),
                 sandbox_asked=all(text.get("sandbox_asked", True) for _, text in shards))
    records = [dict(record, **{"details": tables.cell_details(results, record)})
               for record in records]
    tables.write_results(results, records, shard)
    return finish(results, records, shard, out)


# What a shard of another run differs in, as a sentence says it.
SHARD_KEYS = {"class": "its class (the submissions) differs from that",
              "scripts": "its scripts differ from those", "builds": "its builds differ from those",
              "of": "its number of shards differs from that"}


def incomplete(shards):
    """What keeps the shards from making the whole run, or None."""
    first = shards[0][1]
    count = first["of"]
    for folder, text in shards:
        for key, differs in SHARD_KEYS.items():
            if text[key] != first[key]:
                return f"{folder} is a shard of another run: {differs} of {shards[0][0]}"
        if text.get("interrupted"):
            return (f"{folder} is a shard that was interrupted ({text['interrupted']}): "
                    "its results are not whole; grade that shard again")
    numbers = sorted(text["shard"] for _, text in shards)
    if numbers != list(range(1, count + 1)):
        missing = sorted(set(range(1, count + 1)) - set(numbers))
        twice = sorted({number for number in numbers if numbers.count(number) > 1})
        return ("the shards do not make the whole run: " +
                "; ".join(filter(None, [
                    f"missing shard {', '.join(map(str, missing))} of {count}" if missing
                    else "", f"shard {', '.join(map(str, twice))} given twice" if twice
                    else ""])))
    return None
