"""The results of a grading run as tables: JSON lines and CSV for a machine, and the
table printed on the terminal, a row per submission, script and build."""

import csv
import json
import os

from . import building, verdicts

# The columns of the CSV file and of the JSON lines' records, in order.
COLUMNS = ("submission", "script", "build", "verdict", "step", "exit_code", "signal",
           "seconds", "processes_ended", "output_bytes", "difference", "builds_agree",
           "disagreement")


def without_details(record):
    return {key: value for key, value in record.items() if key != "details"}


def with_agreement(records):
    """Each record with whether the builds agree on its submission and script (None
    where it was played on one build alone) and, where they do not, how they differ."""
    disagreeing = disagreements_by_cell(records)
    builds = {key: len(group) for key, group in by_cell(records).items()}
    found = []
    for record in records:
        key = record["submission"], record["script"]
        differences = disagreeing.get(key, [])
        found.append(dict(record, builds_agree=None if builds[key] < 2 else not differences,
                          disagreement=differences))
    return found


def write_results(folder, records, shard):
    with open(os.path.join(folder, "results.jsonl"), "w", encoding="utf-8") as lines:
        for record in sorted(with_agreement(records), key=order):
            lines.write(json.dumps(without_details(record), ensure_ascii=False) + "\n")
    with open(os.path.join(folder, "shard.json"), "w", encoding="utf-8") as text:
        json.dump(shard, text, indent=1)


def read_results(folder):
    with open(os.path.join(folder, "results.jsonl"), encoding="utf-8") as lines:
        return [json.loads(line) for line in lines if line.strip()]


def cell_details(folder, record):
    """What the report shows of a cell, from the cell's file in the results folder."""
    path = os.path.join(folder, "cells", building.file_key(record["submission"]),
                        f"{record['script']}.{building.file_key(record['build'])}.json")
    try:
        with open(path, encoding="utf-8") as cell:
            return json.load(cell)["details"]
    except (OSError, ValueError, KeyError):
        return {"steps": [], "screens": [], "ends": [], "transcript": ""}


def order(record):
    return record["submission"], record["script"], record["build"]


def step_text(record):
    step = record.get("step")
    return f"line {step['line']}: {step['source']}" if step else ""


def exit_text(record):
    if record["signal"]:
        return record["signal"]
    return "" if record["exit_code"] is None else str(record["exit_code"])


def write_csv(path, records):
    with open(path, "w", encoding="utf-8", newline="") as table:
        writer = csv.writer(table)
        writer.writerow(COLUMNS)
        for record in sorted(with_agreement(records), key=order):
            agree = {None: "", True: "yes", False: "no"}[record["builds_agree"]]
            writer.writerow([record["submission"], record["script"], record["build"],
                             record["verdict"], step_text(record),
                             "" if record["exit_code"] is None else record["exit_code"],
                             record["signal"] or "", f"{record['seconds']:.2f}",
                             record["processes_ended"], record["output_bytes"],
                             " / ".join(record["difference"][:3]), agree,
                             "; ".join(record["disagreement"])])


def reason(record):
    """A few words on why a cell is not a pass."""
    if record["verdict"] == "pass":
        return ""
    if record["verdict"] == "crash" and record.get("wine_report"):
        return record["wine_report"]
    if record["step"]:
        first = record["difference"][0] if record["difference"] else ""
        return f"line {record['step']['line']}: {first}"
    return record["difference"][0] if record["difference"] else ""


def progress_line(record):
    return (f"{record['submission']}  {record['script']}  {record['build']}  "
            f"{record['verdict']}  {record['seconds']:.2f} s"
            + (f"  ({reason(record)})" if record["verdict"] != "pass" else ""))


def terminal_table(records):
    header = ("submission", "script", "build", "verdict", "exit", "seconds", "ended",
              "why")
    rows = [(record["submission"], record["script"], record["build"], record["verdict"],
             exit_text(record), f"{record['seconds']:.2f}", str(record["processes_ended"]),
             shorten(reason(record), 60)) for record in sorted(records, key=order)]
    widths = [max([len(header[index])] + [len(row[index]) for row in rows])
              for index in range(len(header))]
    numeric = {4, 5, 6}

    def line(row):
        return "  ".join(cell.rjust(widths[index]) if index in numeric else
                         cell.ljust(widths[index]) for index, cell in enumerate(row)).rstrip()

    return "\n".join([line(header), line(tuple("-" * width for width in widths))] +
                     [line(row) for row in rows])


def shorten(text, width):
    text = " ".join(text.split())
    return text if len(text) <= width else text[:width - 1] + "…"


def by_cell(records):
    """Records grouped by submission and script, each group in the builds' order."""
    groups = {}
    for record in sorted(records, key=order):
        groups.setdefault((record["submission"], record["script"]), []).append(record)
    return groups


def disagreements_by_cell(records):
    found = {}
    for key, group in by_cell(records).items():
        differences = verdicts.disagreements(group) if len(group) > 1 else []
        if differences:
            found[key] = differences
    return found
