"""The report of a grading run as HTML pages in the results folder: a page for the class
with the table, and a page for each submission with each script's steps, the final
screen of every build side by side, the difference where an expectation failed, and
the transcript.

The pages work offline from the folder: no script, no font or style from elsewhere,
links relative to the page. Everything a program wrote, and every name, is escaped
before it goes into a page or a picture.
"""

import collections
import html
import os
import re

from . import building, picture, tables

# Characters a page must not carry raw: control characters other than tab and line
# ends, and those that XML forbids; each is shown as U+FFFD.
UNSHOWABLE = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f\ufffe\uffff]")

STYLE = """
:root { color-scheme: light; --pass: #1b7a34; --fail: #b3261e; --other: #8a5a00; }
* { box-sizing: border-box; }
body { font: 15px/1.45 system-ui, sans-serif; margin: 0 auto; padding: 1em 1.5em;
       max-width: 1400px; color: #1d1d1d; background: #fafafa; }
h1 { font-size: 1.5em; margin: 0.2em 0 0.4em; }
h2 { font-size: 1.2em; margin: 1.6em 0 0.4em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.05em; margin: 1em 0 0.3em; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #d0d0d0; padding: 0.25em 0.6em; text-align: left;
         vertical-align: top; }
th { background: #eee; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.verdict { font-weight: 600; white-space: nowrap; }
.pass { color: var(--pass); } .fail, .crash { color: var(--fail); }
.no-build, .timeout, .flood { color: var(--other); }
.screens { display: grid; grid-template-columns: repeat(auto-fit, minmax(420px, 1fr));
           gap: 1em; margin: 0.5em 0; }
figure { margin: 0; } figure img { width: 100%; height: auto; display: block;
         border: 1px solid #999; background: #303030; }
figcaption { font-size: 0.9em; margin-top: 0.2em; }
pre { background: #fff; border: 1px solid #ddd; padding: 0.5em; overflow-x: auto;
      font: 13px/1.35 ui-monospace, monospace; white-space: pre; }
details > summary { cursor: pointer; margin: 0.3em 0; }
.note { color: #555; }
/* The class's table: script names wrap in the head, the cells keep to their line;
   should it still be wider than the page, it scrolls in its own box, the column of
   names staying in view. */
.wide { overflow-x: auto; max-width: 100%; }
table.grades td { white-space: nowrap; }
table.grades thead th { max-width: 16em; overflow-wrap: anywhere; }
table.grades tbody th { max-width: 20em; overflow-wrap: anywhere; }
table.grades tbody th, table.grades thead tr:first-child th:first-child {
  position: sticky; left: 0; z-index: 1; background: #eee; }
"""

WORD_ORDER = ("pass", "fail", "no-build", "timeout", "crash", "flood")


def text(value):
    """A value as page text: escaped, with characters a page cannot hold replaced."""
    return html.escape(UNSHOWABLE.sub("\ufffd", str(value)), quote=True)


def page(title, body):
    return ("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{text(title)}</title>\n<style>{STYLE}</style></head>\n"
            f"<body>\n{body}\n</body></html>\n")


def verdict(word):
    return f'<span class="verdict {text(word)}">{text(word)}</span>'


# The file key of each submission of the report being written: its page and its
# screens' folder, one for each whatever its name's characters.
_submission_keys = {}


def submission_key(submission):
    return _submission_keys.get(submission) or building.file_key(submission)


def page_name(submission):
    return submission_key(submission) + ".html"


def cell_anchor(record):
    return building.file_key(f"{record['script']}-{record['build']}")


def exit_text(record):
    return tables.exit_text(record) or "—"


class Snapshot:
    """A screen from a record, in the shape that picture.svg takes."""

    def __init__(self, screen):
        self.cursor = tuple(screen["cursor"])
        self.cursor_visible = screen["cursor_visible"]
        self.cells = []
        for row, runs in zip(screen["cells"], screen["attributes"]):
            attributes = []
            for index, (first, attribute) in enumerate(runs):
                last = runs[index + 1][0] if index + 1 < len(runs) else len(row)
                attributes += [attribute] * (last - first)
            self.cells.append([(UNSHOWABLE.sub("\ufffd", cell), attribute)
                               for cell, attribute in zip(row, attributes)])


def write_report(results, records, shard):
    folder = os.path.join(results, "report")
    os.makedirs(folder, exist_ok=True)
    by_submission = collections.OrderedDict()
    for record in sorted(records, key=tables.order):
        by_submission.setdefault(record["submission"], []).append(record)
    disagreeing = tables.disagreements_by_cell(records)
    _submission_keys.clear()
    _submission_keys.update(building.unique_keys(sorted(by_submission)))
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as index:
        index.write(class_page(by_submission, shard, disagreeing))
    for submission, own in by_submission.items():
        with open(os.path.join(folder, page_name(submission)), "w",
                  encoding="utf-8") as student:
            student.write(submission_page(results, submission, own, disagreeing))


def class_page(by_submission, shard, disagreeing):
    columns = sorted({(record["script"], record["build"]) for records in
                      by_submission.values() for record in records},
                     key=lambda pair: (shard["scripts"].index(pair[0])
                                       if pair[0] in shard["scripts"] else 0, pair))
    counts = collections.Counter(record["verdict"] for records in by_submission.values()
                                 for record in records)
    parts = ["<h1>Grading report</h1>",
             f"<p>{len(by_submission)} submissions, {len(shard['scripts'])} scripts "
             f"({text(', '.join(shard['scripts']))}), builds {text(', '.join(shard['builds']))}. "
             + ", ".join(f"{counts[word]} {verdict(word)}" for word in WORD_ORDER
                         if counts[word]) + ".</p>"]
    if not shard.get("sandbox"):
        why = ("it was switched off, --no-sandbox" if shard.get("sandbox_asked") is False
               else "bubblewrap was not there, or not usable")
        parts.append(f'<p class="note">The programs ran with no sandbox ({why}): each had '
                     "its limits and a folder of its own, but could read and change anything "
                     "its user may.</p>")
    if shard.get("interrupted"):
        parts.append(f'<p class="fail">The run was interrupted ({text(shard["interrupted"])}): '
                     "the table holds the cells graded before; the others were not.</p>")
    for path in shard.get("refused", []):
        parts.append(f'<p class="fail">Refused, not run: {text(path)}</p>')
    # A head of two rows: each script over the columns of its builds, then the builds.
    scripts = list(collections.OrderedDict.fromkeys(name for name, _ in columns))
    header = ('<tr><th rowspan="2">submission</th>' + "".join(
        f'<th colspan="{sum(name == script for script, _ in columns)}">{text(name)}</th>'
        for name in scripts) + '<th rowspan="2">passed</th></tr><tr>' + "".join(
        f'<th class="note">{text(build)}</th>' for _, build in columns) + "</tr>")
    rows = []
    for submission, records in by_submission.items():
        found = {(record["script"], record["build"]): record for record in records}
        cells = []
        for key in columns:
            record = found.get(key)
            if record is None:
                cells.append("<td>—</td>")
                continue
            cells.append(f'<td><a href="{text(page_name(submission))}#{cell_anchor(record)}">'
                         f'{verdict(record["verdict"])}</a><br><span class="note">'
                         f'{text(exit_text(record))}, {record["seconds"]:.2f} s</span></td>')
        passed = sum(record["verdict"] == "pass" for record in records)
        rows.append(f'<tr><th><a href="{text(page_name(submission))}">{text(submission)}</a>'
                    f'</th>{"".join(cells)}<td class="number">{passed} of {len(records)}</td>'
                    "</tr>")
    parts.append('<div class="wide"><table class="grades"><thead>' + header +
                 "</thead><tbody>" + "\n".join(rows) + "</tbody></table></div>")
    parts.append('<p class="note">In each cell: the verdict, the exit code (or the signal), '
                 "the seconds. pass: every step passed; fail: a step failed; no-build: it "
                 "did not build; timeout: the program neither ended nor waited for input "
                 "when it had to, or the script's time ran out; crash: it ended by a fault; "
                 "flood: it wrote more than its output may be, or was still writing, much, when "
                 "its time ran out.</p>")
    if disagreeing:
        parts.append("<h2>Builds that disagree</h2><ul>" + "".join(
            f"<li>{text(submission)}, {text(name)}: {text('; '.join(found))}</li>"
            for (submission, name), found in sorted(disagreeing.items())) + "</ul>")
    return page("Grading report", "\n".join(parts))


def submission_page(results, submission, records, disagreeing):
    parts = ['<p><a href="index.html">← the class</a></p>',
             f"<h1>{text(submission)}</h1>"]
    logs = sorted({(record["build"], record.get("build_log")) for record in records})
    parts.append("<p>Build logs: " + ", ".join(
        f'<a href="{text(relative(log))}">{text(build)}</a>' for build, log in logs if log)
        + "</p>")
    scripts = collections.OrderedDict()
    for record in records:
        scripts.setdefault(record["script"], []).append(record)
    for name, group in scripts.items():
        parts.append(f"<h2>{text(name)}</h2>")
        found = disagreeing.get((submission, name))
        if found:
            parts.append(f'<p class="fail">The builds disagree: {text("; ".join(found))}</p>')
        parts.append("<table><tr><th>build</th><th>verdict</th><th>exit</th><th>seconds</th>"
                     "<th>processes ended</th><th>why</th></tr>" + "".join(
                         f'<tr><td><a href="#{cell_anchor(record)}">{text(record["build"])}</a>'
                         f'</td><td>{verdict(record["verdict"])}</td>'
                         f'<td>{text(exit_text(record))}</td>'
                         f'<td class="number">{record["seconds"]:.2f}</td>'
                         f'<td class="number">{record["processes_ended"]}</td>'
                         f'<td>{text(tables.reason(record))}</td></tr>' for record in group)
                     + "</table>")
        figures = []
        for record in group:
            screens = record["details"]["screens"]
            for number, screen in enumerate(screens, start=1):
                path = write_picture(results, record, screen, number, len(screens))
                label = record["build"] + (f", program {number}" if len(screens) > 1 else "")
                figures.append(f'<figure><img src="{text(path)}" alt="the screen on '
                               f'{text(label)}"><figcaption>{text(label)}'
                               "</figcaption></figure>")
        if figures:
            parts.append('<div class="screens">' + "".join(figures) + "</div>")
        for record in group:
            parts.append(cell_section(record))
    return page(f"{submission}: grading report", "\n".join(parts))


def relative(path):
    """A path of the results folder as seen from a page in report/."""
    return "../" + "/".join(path.split(os.sep))


def write_picture(results, record, screen, number, count):
    name = f"{record['script']}.{building.file_key(record['build'])}"
    if count > 1 and number < count:
        name += f".start-{number}"
    folder = os.path.join(results, "report", "screens", submission_key(record["submission"]))
    os.makedirs(folder, exist_ok=True)
    title = f"{record['submission']}, {record['script']} on {record['build']}"
    with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as image:
        image.write(picture.svg(Snapshot(screen), title))
    return f"screens/{submission_key(record['submission'])}/{name}.svg"


def cell_section(record):
    details = record["details"]
    parts = [f'<h3 id="{cell_anchor(record)}">{text(record["script"])} on '
             f'{text(record["build"])}: {verdict(record["verdict"])}</h3>']
    if record["verdict"] == "no-build":
        parts.append(f"<pre>{text(chr(10).join(record['difference']))}</pre>")
        return "\n".join(parts)
    lines = []
    for step in details["steps"]:
        seconds = f"{step['seconds']:6.2f} s" if step["verdict"] != "not run" else ""
        lines.append(f"{step['line']:4} {step['verdict']:8} {step['source']}  {seconds}")
        lines += [" " * 14 + detail for detail in step["details"]]
    for end in details["ends"]:
        if end["status"] is None:
            lines.append("the program was still running at the end: the tool ended it")
        lines += [f"left running after the program ended: {name}, ended by the tool"
                  for name in end["left_behind"]]
        lines += [f"Wine: {line}" for line in end["wine_lines"]]
        if end["typing_rule"]:
            lines.append(end["typing_rule"])
    if record["output_bytes"] > record["output_kept"]:
        lines.append(f"the program wrote {record['output_bytes']} bytes; the first "
                     f"{record['output_kept']} are kept")
    parts.append(f"<pre>{text(chr(10).join(lines))}</pre>")
    if record.get("transcript"):
        parts.append(f'<p><a href="{text(relative(record["transcript"]))}">the whole '
                     "transcript</a></p>")
    parts.append("<details><summary>Transcript: what the program wrote (&lt;) and what "
                 f"was typed (&gt;)</summary><pre>{text(details['transcript'])}</pre>"
                 "</details>")
    return "\n".join(parts)
