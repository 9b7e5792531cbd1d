"""What a run of scripts shows a person: a line per step, the screen, a summary; and
the files a grader keeps: the screen as text and as a picture, and the transcript."""

import os
import re

from . import picture

VERDICTS = {"passed": "passed", "failed": "FAILED", "not run": "not run"}


def step_lines(run):
    width = max((len(result.step.source) for result in run.results), default=0)
    width = min(width, 60)
    lines = []
    for result in run.results:
        step = result.step
        seconds = f"{result.seconds:6.2f} s" if result.verdict != "not run" else ""
        lines.append(f"  {step.line:4} {VERDICTS[result.verdict]:7}  "
                     f"{step.source:{width}}  {seconds}".rstrip())
        for detail in result.details:
            lines.append(" " * 16 + detail)
    return lines


def program_lines(run):
    lines = []
    for end in run.ends:
        if end.status is None:
            lines.append("  the program was still running at the end: the tool ended it")
        for pid, name in end.left_behind:
            lines.append(f"  left running after the program ended: {name} ({pid}), ended "
                         "by the tool")
        if end.typing_rule:
            lines.append(f"  {end.typing_rule}")
    if run.flooded:
        lines.append(f"  the program wrote {run.output_size} bytes; the first "
                     f"{len(run.output)} are kept")
    return lines


def screen_lines(snapshot):
    """The screen as text with its row numbers, up to its last written row."""
    text = snapshot.text
    last = max([index for index, row in enumerate(text) if row] + [snapshot.cursor[0], 0])
    last = min(last, len(text) - 1)
    columns = len(snapshot.cells[0]) if snapshot.cells else 0
    lines = [f"  the screen at the end ({columns} x {len(text)}, cursor at row "
             f"{snapshot.cursor[0]} column {snapshot.cursor[1]}"
             f"{'' if snapshot.cursor_visible else ', hidden'}):"]
    lines += [f"  {index:4} |{row}" for index, row in enumerate(text[:last + 1])]
    if last + 1 < len(text):
        lines.append(f"       (rows {last + 1} to {len(text) - 1} blank)")
    return lines


def script_report(run, files=None, show_screen=False):
    lines = [f"{run.script.path} on {run.build}" if run.build else run.script.path]
    lines += step_lines(run)
    lines += program_lines(run)
    counts = verdict_counts(run)
    if run.passed:
        lines.append(f"  passed: all {len(run.results)} steps")
    else:
        lines.append(f"  FAILED: {counts['failed']} of {len(run.results)} steps failed" +
                     (f", {counts['not run']} not run" if counts["not run"] else ""))
    if run.snapshots and (show_screen or not run.passed):
        for number, snapshot in enumerate(run.snapshots, start=1):
            if len(run.snapshots) > 1:
                lines.append(f"  program {number} of {len(run.snapshots)}:")
            lines += screen_lines(snapshot)
    if files:
        lines.append("  kept: " + ", ".join(files))
    return "\n".join(lines)


def verdict_counts(run):
    counts = dict.fromkeys(VERDICTS, 0)
    for result in run.results:
        counts[result.verdict] += 1
    return counts


def summary(runs):
    """A table of every run: script, build, verdict, steps, time."""
    header = ("script", "build", "result", "passed", "failed", "not run", "seconds")
    rows = []
    for run in runs:
        counts = verdict_counts(run)
        rows.append((run.script.path, run.build or "-", "passed" if run.passed else "FAILED",
                     str(counts["passed"]), str(counts["failed"]), str(counts["not run"]),
                     f"{run.seconds:.2f}"))
    widths = [max(len(row[index]) for row in rows + [header]) for index in range(len(header))]
    numeric = {3, 4, 5, 6}

    def line(row):
        return "  ".join(cell.rjust(widths[index]) if index in numeric else
                         cell.ljust(widths[index]) for index, cell in enumerate(row)).rstrip()

    return "\n".join([line(header), line(tuple("-" * width for width in widths))] +
                     [line(row) for row in rows])


def same_result(runs):
    """For one script on several builds: whether every build gave the same verdicts,
    ends and final screen, or what differed."""
    first = runs[0]
    differences = []
    for other in runs[1:]:
        verdicts = [(r.step.line, r.verdict) for r in first.results]
        if verdicts != [(r.step.line, r.verdict) for r in other.results]:
            differences.append(f"the steps' verdicts differ between {first.build} and "
                               f"{other.build}")
        if [end.status for end in first.ends] != [end.status for end in other.ends]:
            differences.append(f"the program ends differently on {first.build} and "
                               f"{other.build}")
        if first.snapshot and other.snapshot and first.snapshot.text != other.snapshot.text:
            rows = [index for index, (a, b) in
                    enumerate(zip(first.snapshot.text, other.snapshot.text)) if a != b]
            differences.append(f"the final screens of {first.build} and {other.build} differ "
                               f"in rows {', '.join(map(str, rows)) or '(their number)'}")
    return differences


# ----- files -------------------------------------------------------------------------


def file_stem(run, several_builds):
    stem = os.path.splitext(os.path.basename(run.script.path))[0]
    if several_builds and run.build:
        stem += "." + re.sub(r"[^A-Za-z0-9_.-]+", "_", run.build).strip("_")
    return stem


def escape_bytes(data):
    """Bytes as readable text: ESC as \\e, CR \\r, LF \\n, other control bytes and
    bytes from 0x7F on as \\xNN."""
    parts = []
    for byte in data:
        if byte == 0x1B:
            parts.append("\\e")
        elif byte == 0x0D:
            parts.append("\\r")
        elif byte == 0x0A:
            parts.append("\\n")
        elif byte == 0x5C:
            parts.append("\\\\")
        elif 0x20 <= byte < 0x7F:
            parts.append(chr(byte))
        else:
            parts.append(f"\\x{byte:02X}")
    return "".join(parts)


def transcript(run):
    lines = [f"# {run.script.path}: what the program wrote (<) and what was typed (>), with",
             "# the seconds since its start. ESC is \\e, CR \\r, LF \\n, other control bytes",
             "# and bytes from 7F on \\xNN."]
    for seconds, direction, data in run.events:
        if direction == "start":
            lines.append(f"# started {data.decode()}")
            continue
        mark = "<" if direction == "out" else ">"
        pieces = re.split(rb"(?<=\n)", data)
        for index, piece in enumerate(pieces):
            if piece:
                stamp = f"{seconds:8.3f}" if index == 0 else " " * 8
                lines.append(f"{stamp} {mark} {escape_bytes(piece)}")
    if run.output_size > len(run.output):
        lines.append(f"# ... {run.output_size - len(run.output)} more bytes not kept")
    return "\n".join(lines) + "\n"


def save(run, folder, several_builds):
    """Writes the screen, its picture, the transcript and the raw output; gives the
    files' names."""
    os.makedirs(folder, exist_ok=True)
    stem = os.path.join(folder, file_stem(run, several_builds))
    written = []
    title = f"{run.script.path} on {run.build}" if run.build else run.script.path
    for number, snapshot in enumerate(run.snapshots, start=1):
        # The last start's screen keeps the plain name; the ones before it are numbered.
        name = stem if number == len(run.snapshots) else f"{stem}.start-{number}"
        with open(name + ".screen.txt", "w", encoding="utf-8") as screen:
            screen.write("\n".join(snapshot.text) + "\n")
        with open(name + ".svg", "w", encoding="utf-8") as image:
            image.write(picture.svg(snapshot, title if len(run.snapshots) == 1 else
                                    f"{title}, program {number}"))
        written += [name + ".screen.txt", name + ".svg"]
    with open(stem + ".transcript.txt", "w", encoding="utf-8") as text:
        text.write(transcript(run))
    with open(stem + ".output", "wb") as output:
        output.write(run.output)
    return written + [stem + ".transcript.txt", stem + ".output"]
