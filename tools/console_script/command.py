"""The command line: which scripts, on which builds, with which settings; the exit
status is 0 only when every step of every script passed."""

import argparse
import re
import signal
import sys

from . import play, report, script, wine

USAGE_ERROR = 2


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
    parser.add_argument("--results", default="console-script-results", metavar="FOLDER",
                        help="where screens, pictures and transcripts go "
                             "(default %(default)s)")
    parser.add_argument("--keep", choices=("failures", "all", "none"), default="failures",
                        help="whose screens, pictures and transcripts are kept "
                             "(default %(default)s)")
    parser.add_argument("--show-screen", action="store_true",
                        help="print the final screen of every script, not only of those "
                             "that failed")
    parser.add_argument("--wine-prefixes", default=wine.default_folder(), metavar="FOLDER",
                        help="where the tool keeps its own Wine prefixes (default "
                             "%(default)s)")
    return parser.parse_args(argv)


def end_on_signal(number, _frame):
    raise SystemExit(128 + number)


def main(argv=None):
    options = arguments(sys.argv[1:] if argv is None else argv)
    # A screen may hold any character; a terminal that cannot show one gets its code.
    sys.stdout.reconfigure(errors="backslashreplace")
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, end_on_signal)
    builds = options.programs or [("", ".")]
    settings = play.Settings(timeout=options.timeout, typing_delay=options.typing_delay,
                             repeat=options.repeat, columns=options.size[0],
                             rows=options.size[1])
    several_builds = len(builds) > 1
    runs, bad_scripts = [], []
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
            runs += script_runs
    except KeyboardInterrupt:
        print("console-script: interrupted", file=sys.stderr)
        return 130
    finally:
        prefix.close()
    if len(runs) + len(bad_scripts) > 1:
        print()
        print(report.summary(runs))
        for path in bad_scripts:
            print(f"{path}: not run, the script has mistakes")
    return 0 if runs and all(run.passed for run in runs) and not bad_scripts else 1
