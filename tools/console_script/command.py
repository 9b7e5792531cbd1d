"""The command line: which scripts, on which builds, with which settings; and the
grading of a class (`grade`) and the merge of its shards (`merge`). The exit status is
0 only when every step of every script passed with the same result on every build; the
manual has the table of the others (grading.STATUS_...)."""

import argparse
import os
import re
import signal
import sys

from . import grading, play, report, script, wine

USAGE_ERROR = grading.STATUS_USAGE


def duration(text):
    value = float(text)
    if value < 0:
        raise argparse.ArgumentTypeError(f"{text} is below 0")
    return value


def size(text):
    match = re.fullmatch(r"(\d+)[xX](\d+)", text)
    if match is None:
        raise argparse.ArgumentTypeError(f"{text!r} is no size: say 80x25 (columns x rows)")
    return int(match.group(1)), int(match.group(2))


def build_folder(text):
    """[NAME=]FOLDER: a build's programs, and the name its results go by."""
    name, equals, folder = text.partition("=")
    return (name, folder) if equals and name else (text, text)


def shard(text):
    match = re.fullmatch(r"(\d+)/(\d+)", text)
    if match is None or not 1 <= int(match.group(1)) <= int(match.group(2)):
        raise argparse.ArgumentTypeError(f"{text!r} is no shard: say K/N, with K from 1 to N")
    return int(match.group(1)), int(match.group(2))


def byte_count(text):
    match = re.fullmatch(r"(\d+)\s*([kKmMgG]?)i?[bB]?", text)
    if match is None:
        raise argparse.ArgumentTypeError(f"{text!r} is no size: say 1M, 512K or 1048576")
    return int(match.group(1)) * {"": 1, "k": 1 << 10, "m": 1 << 20, "g": 1 << 30}[
        match.group(2).lower()]


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def add_settings(parser):
    """The settings that a plain run and a grading run share."""
    parser.add_argument("--timeout", type=duration, default=play.Settings.timeout,
                        metavar="SECONDS", help="how long a check or a wait waits "
                        "(default %(default)s; a script's set timeout changes it)")
    parser.add_argument("--typing-delay", type=duration, default=play.Settings.typing_delay,
                        metavar="SECONDS", help="time between two keys (default %(default)s)")
    parser.add_argument("--repeat", type=duration, default=play.Settings.repeat,
                        metavar="SECONDS", help="time between two presses of press ... until "
                        "(default %(default)s)")
    parser.add_argument("--size", type=size, default=(play.Settings.columns, play.Settings.rows),
                        metavar="COLUMNSxROWS", help="the terminal's size (default 80x25)")
    parser.add_argument("--script-time-limit", type=duration, default=None, metavar="SECONDS",
                        help="the longest one script may take; the steps after are not run")
    parser.add_argument("--stop-at-first-failure", action="store_true",
                        help="a script stops at its first failed step")
    parser.add_argument("--output-cap", type=byte_count, default=play.Settings.output_cap,
                        metavar="BYTES", help="what is kept of a program's output "
                        "(default 1M); grading, more than that is a flood")
    parser.add_argument("--wine-prefixes", default=wine.default_folder(), metavar="FOLDER",
                        help="where the tool keeps its own Wine prefixes (default "
                             "%(default)s)")


def settings_of(options, grading_run=False):
    return play.Settings(timeout=options.timeout, typing_delay=options.typing_delay,
                         repeat=options.repeat, columns=options.size[0], rows=options.size[1],
                         script_time_limit=options.script_time_limit,
                         stop_at_first_failure=options.stop_at_first_failure,
                         output_cap=options.output_cap, stop_on_flood=grading_run)


def grade_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="console-script grade",
        description="Builds every submission of a class folder with each kit, plays every "
                    "script of the assignment on each build, and writes the table, the "
                    "JSON and CSV results, the build logs and an HTML report.")
    parser.add_argument("submissions", metavar="CLASS_FOLDER",
                        help="a folder or a source file per submission")
    parser.add_argument("--scripts", action="append", required=True, metavar="SCRIPT",
                        help="a script of the assignment, or a folder of .script files; "
                        "given once or more")
    parser.add_argument("--kit", action="append", required=True, metavar="[NAME=]KIT",
                        help="an unpacked kit of a build (or its zip file) to build each "
                        "submission with, once per build")
    parser.add_argument("--results", default="grading-results", metavar="FOLDER",
                        help="where the results and the report go (default %(default)s)")
    parser.add_argument("--jobs", type=int, default=cores(), metavar="N",
                        help="submissions at a time (default: the processors this may use, "
                             "%(default)s)")
    parser.add_argument("--shard", type=shard, default=(1, 1), metavar="K/N",
                        help="grade only every N-th submission, from the K-th on: one shard "
                             "of N (see merge)")
    parser.add_argument("--build-time-limit", type=duration, default=120.0,
                        metavar="SECONDS", help="the longest a submission's build may take "
                        "(default %(default)s)")
    parser.add_argument("--memory-limit", type=byte_count, default=1 << 30, metavar="BYTES",
                        help="of each build and program (default 1G)")
    parser.add_argument("--no-sandbox", action="store_true",
                        help="run builds and programs without bubblewrap even where it is "
                             "installed")
    add_settings(parser)
    options = parser.parse_args(argv)
    if options.script_time_limit is None:
        options.script_time_limit = 60.0
    return options


def merge_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="console-script merge",
        description="Puts the results folders of the shards of one grading run together "
                    "into one table and report.")
    parser.add_argument("folders", nargs="+", metavar="SHARD_RESULTS")
    parser.add_argument("--results", required=True, metavar="FOLDER",
                        help="where the merged results and report go")
    return parser.parse_args(argv)


def arguments(argv):
    parser = argparse.ArgumentParser(
        prog="console-script",
        description="Runs programs in a real terminal (Windows programs under Wine), types "
                    "into them as the scripts say, and checks what their screens show.")
    parser.add_argument("scripts", nargs="+", metavar="SCRIPT")
    parser.add_argument("--programs", action="append", type=build_folder, metavar="[NAME=]FOLDER",
                        help="the folder that holds the scripts' programs, one per build; "
                             "given more than once, each script runs on every build "
                             "(default: the current folder)")
    add_settings(parser)
    parser.add_argument("--results", default="console-script-results", metavar="FOLDER",
                        help="where screens, pictures and transcripts go "
                             "(default %(default)s)")
    parser.add_argument("--keep", choices=("failures", "all", "none"), default="failures",
                        help="whose screens, pictures and transcripts are kept "
                             "(default %(default)s)")
    parser.add_argument("--show-screen", action="store_true",
                        help="print the final screen of every script, not only of those "
                             "that failed")
    return parser.parse_args(argv)


def end_on_signal(number, _frame):
    raise SystemExit(128 + number)


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    # A screen may hold any character; a terminal that cannot show one gets its code.
    sys.stdout.reconfigure(errors="backslashreplace")
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, end_on_signal)
    try:
        if argv[:1] == ["grade"]:
            return grade(grade_arguments(argv[1:]))
        if argv[:1] == ["merge"]:
            options = merge_arguments(argv[1:])
            return grading.merge(options.folders, options.results)
        return play_scripts(arguments(argv))
    except KeyboardInterrupt:
        print("console-script: interrupted", file=sys.stderr)
        return 130


def grade(options):
    return grading.grade(grading.Options(
        class_folder=options.submissions, scripts=options.scripts, kits=options.kit,
        results=options.results, jobs=options.jobs, shard=options.shard,
        build_time_limit=options.build_time_limit, memory_limit=options.memory_limit,
        sandbox=not options.no_sandbox, settings=settings_of(options, grading_run=True),
        wine_prefixes=options.wine_prefixes))


def play_scripts(options):
    builds = options.programs or [("", ".")]
    settings = settings_of(options)
    several_builds = len(builds) > 1
    runs, bad_scripts, disagreeing = [], [], []
    prefix = wine.WinePrefix(options.wine_prefixes)
    try:
        for path in options.scripts:
            try:
                parsed = script.read(path)
            except OSError as error:
                print(f"{path}: cannot be read: {error.strerror}", flush=True)
                bad_scripts.append(path)
                continue
            except script.ScriptErrors as errors:
                print(f"{errors}\n{path}: not run", flush=True)
                bad_scripts.append(path)
                continue
            script_runs = []
            for name, folder in builds:
                player = play.Player(parsed, folder, name if several_builds else "",
                                     settings, prefix)
                run = player.play()
                files = []
                if options.keep == "all" or (options.keep == "failures" and not run.passed):
                    files = report.save(run, options.results, several_builds)
                print(report.script_report(run, files, options.show_screen), flush=True)
                script_runs.append(run)
            if several_builds:
                differences = report.same_result(script_runs)
                print(f"{path}: " + ("the same result on every build" if not differences
                                     else "; ".join(differences)), flush=True)
                if differences:
                    disagreeing.append(path)
            runs += script_runs
    finally:
        prefix.close()
    if len(runs) + len(bad_scripts) > 1:
        print()
        print(report.summary(runs))
        for path in bad_scripts:
            print(f"{path}: not run, the script has mistakes")
    if bad_scripts:
        return grading.STATUS_SCRIPT_REFUSED
    if disagreeing:
        return grading.STATUS_BUILDS_DISAGREE
    return grading.STATUS_PASSED if runs and all(run.passed for run in runs) else \
        grading.STATUS_FAILED
