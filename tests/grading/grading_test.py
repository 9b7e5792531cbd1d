"""A grading run of the test class (class/: seven submissions) on the assignment's three
scripts (assignment/), with the kits of a Windows build and the 64-bit Linux build: the
table, the JSON and CSV results and the report are right for each submission; no process
of the run is left; a submission that writes above its folder, in /tmp and in Wine's
prefix, lists the folders above and connects to the test's port reaches none of them;
the same class graded as two shards merges to the same results and report; Ctrl+C and
SIGTERM end a run at once with the results made so far; and the report opens in
headless Chromium: a row per submission, a class table that fits a laptop's 1400 px or
scrolls in its own box with the names in view, the pictures' colours at the cells that
the scripts check, links that resolve, and a program's hostile output shown as text.
"""

import csv
import glob
import html
import html.parser
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
TOOL = os.path.join(ROOT, "tools", "console-script")
KITS = os.environ.get("GRADING_KITS", "")
PREFIXES = os.environ.get("CONSOLE_SCRIPT_PREFIXES")
CLASS = os.path.join(HERE, "class")
ASSIGNMENT = os.path.join(HERE, "assignment")
sys.path.insert(0, os.path.join(ROOT, "tools"))
# The 64-bit Linux build and the Windows build whose tests these are.
BUILDS = tuple(os.environ.get("GRADING_BUILDS", "linux-x64 windows-x86").split())
WINDOWS_BUILD = BUILDS[1]

# What each submission must get from every script, on both builds.
EXPECTED = {
    "ada-good": {"greeting": "pass", "twice": "pass", "goodbye": "pass"},
    "bob-wrong-answer": {"greeting": "fail", "twice": "fail", "goodbye": "fail"},
    "cyd-does-not-build": {"greeting": "no-build", "twice": "no-build", "goodbye": "no-build"},
    "dee-hangs": {"greeting": "timeout", "twice": "timeout", "goodbye": "timeout"},
    "eve-floods": {"greeting": "flood", "twice": "flood", "goodbye": "flood"},
    "fay-leaves-a-child": {"greeting": "pass", "twice": "pass", "goodbye": "pass"},
    "gil-probes-outside": {"greeting": "pass", "twice": "pass", "goodbye": "pass"},
}

# Short waits: every script here that waits in vain is meant to.
SETTINGS = ["--timeout", "3", "--output-cap", "64K", "--script-time-limit", "30"]


def kits():
    return sorted(glob.glob(os.path.join(KITS, "*.zip")))


def grade(results, *arguments):
    command = [sys.executable, TOOL, "grade", CLASS, "--scripts", ASSIGNMENT,
               "--results", results, *SETTINGS, *arguments]
    for kit in kits():
        command += ["--kit", kit]
    if PREFIXES:
        command += ["--wine-prefixes", PREFIXES]
    return command


def run(command):
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=900, env=Run.environment)


def records_of(folder):
    with open(os.path.join(folder, "results.jsonl"), encoding="utf-8") as lines:
        return {(record["submission"], record["script"], record["build"]): record
                for record in map(json.loads, lines)}


def left_running(results):
    """Processes of the run still there: any whose program, working folder or open
    files lie in the results folder."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
            places = [os.readlink(f"/proc/{entry}/cwd"), os.readlink(f"/proc/{entry}/exe")]
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                places += cmdline.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        if any(place.startswith(os.path.join(results, "work")) for place in places):
            found.append((int(entry), places))
    return found


def without_times(text):
    """A page or record with its seconds left out: two runs differ in nothing else."""
    return re.sub(r"\d+\.\d\d( s|\b)", "#", text)


class Run:
    """The grading runs, made once for every test here."""
    folder = None
    environment = None


def prefix_file(*parts):
    return os.path.join(PREFIXES or os.path.expanduser("~/.cache/console-script"),
                        "wine-prefix", "drive_c", *parts)


def setUpModule():
    if len(kits()) != 2:
        return
    Run.folder = tempfile.mkdtemp(prefix="grading-")
    Run.results = os.path.join(Run.folder, "whole")
    # What gil-probes-outside tries to reach: a file of this name above its folder, in
    # /tmp and in Wine's prefix, and this port.
    Run.listener = socket.create_server(("127.0.0.1", 0))
    Run.listener.setblocking(False)
    Run.probe = "probed-" + os.urandom(4).hex()
    Run.environment = dict(os.environ, GRADING_PROBE_NAME=Run.probe,
                           GRADING_PROBE_PORT=str(Run.listener.getsockname()[1]))
    started = time.monotonic()
    Run.whole = run(grade(Run.results))
    Run.seconds = time.monotonic() - started
    Run.left = left_running(Run.results)
    started = time.monotonic()
    shards = [subprocess.Popen(grade(os.path.join(Run.folder, f"shard-{number}"),
                                     "--shard", f"{number}/2", "--jobs", "3"),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, env=Run.environment)
              for number in (1, 2)]
    Run.shards = [(process.communicate(timeout=900)[0], process.returncode)
                  for process in shards]
    Run.merged = os.path.join(Run.folder, "merged")
    Run.merge = run([sys.executable, TOOL, "merge", os.path.join(Run.folder, "shard-1"),
                     os.path.join(Run.folder, "shard-2"), "--results", Run.merged])
    print(f"\nthe class in {Run.seconds:.1f} s; as two shards side by side and merged "
          f"in {time.monotonic() - started:.1f} s", file=sys.stderr)


def tearDownModule():
    if Run.folder:
        shutil.rmtree(Run.folder, ignore_errors=True)
        Run.listener.close()
        for path in (os.path.join("/tmp", Run.probe), prefix_file(Run.probe)):
            if os.path.exists(path):
                os.remove(path)


@unittest.skipUnless(len(kits()) == 2, f"the kits of {' and '.join(BUILDS)} are made by the "
                     "fixture grading-kits (both builds must be built)")
class GradingRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name in ("results", "whole", "left", "shards", "merged", "merge", "probe"):
            setattr(cls, name, getattr(Run, name))

    def test_every_cell_has_its_verdict_on_both_builds(self):
        self.assertEqual(self.whole.returncode, 1, self.whole.stdout + self.whole.stderr)
        records = records_of(self.results)
        expected = {(submission, name, build): word
                    for submission, words in EXPECTED.items() for name, word in words.items()
                    for build in BUILDS}
        self.assertEqual({key: record["verdict"] for key, record in records.items()}, expected)

    def test_the_records_say_why(self):
        records = records_of(self.results)
        for build in BUILDS:
            with self.subTest(build=build):
                wrong = records[("bob-wrong-answer", "goodbye", build)]
                self.assertEqual(wrong["exit_code"], 3)
                self.assertEqual(wrong["step"]["source"], 'expect row 3 "Twice: -10"')
                self.assertIn('shown:    "Twice: -9"', wrong["difference"])
                self.assertIn("failed", records[("cyd-does-not-build", "twice", build)]
                              ["difference"][0])
                self.assertIn("reads no input: it was not waiting for a key or a line "
                              "after 3 s", records[("dee-hangs", "greeting", build)]
                              ["difference"][0])
                flood = records[("eve-floods", "twice", build)]
                self.assertEqual(flood["output_kept"], 64 * 1024)
                self.assertGreater(flood["output_bytes"], flood["output_kept"])
                for name in EXPECTED["fay-leaves-a-child"]:
                    self.assertGreaterEqual(records[("fay-leaves-a-child", name, build)]
                                            ["processes_ended"], 1, name)
                self.assertEqual(records[("ada-good", "greeting", build)]["processes_ended"], 0)
                self.assertTrue(records[("ada-good", "goodbye", build)]["sandbox"])

    def test_the_table_the_csv_and_the_build_logs(self):
        table = self.whole.stdout
        self.assertRegex(table, r"\nada-good +goodbye +linux-x64 +pass +0 ")
        self.assertRegex(table, rf"\nbob-wrong-answer +goodbye +{WINDOWS_BUILD} +fail +3 ")
        self.assertRegex(table, r"\ncyd-does-not-build +greeting +linux-x64 +no-build ")
        with open(os.path.join(self.results, "results.csv"), encoding="utf-8") as text:
            rows = list(csv.DictReader(text))
        self.assertEqual(len(rows), 3 * 2 * len(EXPECTED))
        self.assertEqual({row["verdict"] for row in rows if row["submission"] == "eve-floods"},
                         {"flood"})
        with open(os.path.join(self.results, "builds", "cyd-does-not-build",
                               f"{WINDOWS_BUILD}.log"), encoding="utf-8") as log:
            self.assertIn("greeting", log.read())  # the compiler's error names it

    def test_no_process_of_the_run_is_left(self):
        self.assertEqual(self.left, [])

    def test_a_submission_reaches_nothing_outside_its_folder(self):
        # It wrote above its folder up to the results' parent, in /tmp, and under Wine
        # in its prefix's C: and over C:\windows\win.ini; all inside the sandbox alone.
        own = os.path.join(self.results, "work", "gil-probes-outside")
        places = [os.path.join(own, self.probe), os.path.join(self.results, "work", self.probe),
                  os.path.join(self.results, self.probe), os.path.join(Run.folder, self.probe),
                  os.path.join("/tmp", self.probe), prefix_file(self.probe)]
        self.assertEqual([place for place in places if os.path.exists(place)], [])
        with open(prefix_file("windows", "win.ini"), encoding="utf-8", errors="replace") as ini:
            self.assertNotIn("gil-probes-outside", ini.read())
        with self.assertRaises(BlockingIOError):
            Run.listener.accept()
        for build in BUILDS:
            with self.subTest(build=build):
                # What it saw two folders above its own: its own folder alone.
                with open(os.path.join(own, build, "seen.txt"), encoding="utf-8") as seen:
                    names = set(seen.read().split()) - {".", "..", self.probe}
                self.assertEqual(names, {"gil-probes-outside"})

    def test_two_shards_merge_to_the_same_results_and_report(self):
        for output, status in self.shards:
            self.assertEqual(status, 1, output)
        self.assertEqual(self.merge.returncode, 1, self.merge.stdout + self.merge.stderr)
        whole, merged = records_of(self.results), records_of(self.merged)
        self.assertEqual(sorted(whole), sorted(merged))
        for key, record in whole.items():
            with self.subTest(cell=key):
                for field in ("verdict", "exit_code", "signal"):
                    self.assertEqual(merged[key][field], record[field], field)
                # Where a flood or a hang was cut off, at which step and with what on
                # the screen, differs from run to run.
                if record["verdict"] in ("pass", "fail"):
                    self.assertEqual(merged[key]["step"], record["step"])
                    self.assertEqual(merged[key]["screens"], record["screens"])
        pages = sorted(os.path.relpath(path, self.results) for path in
                       glob.glob(os.path.join(self.results, "report", "**"), recursive=True))
        self.assertEqual(pages, sorted(os.path.relpath(path, self.merged) for path in glob.glob(
            os.path.join(self.merged, "report", "**"), recursive=True)))
        with open(os.path.join(self.results, "report", "index.html"), encoding="utf-8") as one:
            with open(os.path.join(self.merged, "report", "index.html"),
                      encoding="utf-8") as other:
                self.assertEqual(without_times(one.read()), without_times(other.read()))


@unittest.skipUnless(len(kits()) == 2, "needs the kits of both builds")
class Interrupted(unittest.TestCase):
    """Ctrl+C (SIGINT to the tool's process group) or SIGTERM while programs run: the
    tool ends every program and worker at once, writes the results of the cells made,
    and exits with 130 or 143; a shard so cut short does not merge."""

    def interrupt(self, number, to_group):
        folder = tempfile.mkdtemp(prefix="grading-interrupted-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        results = os.path.join(folder, "results")
        tool = subprocess.Popen(grade(results, "--jobs", "4"), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=Run.environment, start_new_session=True)
        self.addCleanup(tool.kill)
        # Once a cell is made and programs of the run are running.
        for _ in range(600):
            if glob.glob(os.path.join(results, "cells", "*", "*.json")) and \
                    left_running(results):
                break
            time.sleep(0.05)
        sent = time.monotonic()
        if to_group:
            os.killpg(tool.pid, number)
        else:
            tool.send_signal(number)
        output, errors = tool.communicate(timeout=60)
        print(f"\n{signal.Signals(number).name}: ended in {time.monotonic() - sent:.2f} s",
              file=sys.stderr)
        return results, tool.returncode, output, errors

    def test_ctrl_c_and_sigterm_end_everything_and_keep_the_results(self):
        for number, to_group in ((signal.SIGINT, True), (signal.SIGTERM, False)):
            with self.subTest(signal=signal.Signals(number).name):
                results, status, output, errors = self.interrupt(number, to_group)
                self.assertEqual(status, 128 + number, output + errors)
                self.assertNotIn("Traceback", errors)
                self.assertEqual(left_running(results), [])
                self.assertIn("interrupted by " + signal.Signals(number).name, output)
                made = records_of(results)
                self.assertTrue(made)
                self.assertTrue(all(record["verdict"] == EXPECTED[submission][name]
                                    for (submission, name, _), record in made.items()))
                with open(os.path.join(results, "report", "index.html"),
                          encoding="utf-8") as page:
                    self.assertIn("The run was interrupted", page.read())
                merged = run([sys.executable, TOOL, "merge", results, "--results",
                              results + "-merged"])
                self.assertEqual(merged.returncode, 5, merged.stdout)
                self.assertIn("was interrupted", merged.stdout)


# ----- the report in a browser ---------------------------------------------------------


def chromium(*arguments, profile):
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to run as root with its own
    return subprocess.run(command + list(arguments), stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=120)


def png_pixels(path):
    """The RGB rows of an 8-bit RGB or RGBA PNG file."""
    with open(path, "rb") as image:
        data = image.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    place, chunks, header = 8, b"", None
    while place < len(data):
        length, kind = struct.unpack(">I4s", data[place:place + 8])
        body = data[place + 8:place + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        place += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), header
    size = 3 if colour == 2 else 4
    raw, rows, previous = zlib.decompress(chunks), [], bytearray(width * size)
    stride = width * size
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for index in range(stride):
            left = line[index - size] if index >= size else 0
            up = previous[index]
            corner = previous[index - size] if index >= size else 0
            if kind == 1:
                line[index] = (line[index] + left) & 0xFF
            elif kind == 2:
                line[index] = (line[index] + up) & 0xFF
            elif kind == 3:
                line[index] = (line[index] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))
                line[index] = (line[index] + near[2]) & 0xFF
        rows.append([tuple(line[column * size:column * size + 3]) for column in range(width)])
        previous = line
    return rows


# A page of the test's own: the report's class page in a frame 1400 px wide, measured
# once it has loaded; the figures go into the page's title.
MEASURE = """<!DOCTYPE html><html><head><title>not measured</title></head>
<body style="margin: 0"><iframe id="report" src="REPORT"
style="width: 1400px; height: 900px; border: 0"></iframe><script>
document.getElementById("report").onload = function () {
  var page = this.contentDocument, box = page.querySelector(".wide");
  var names = page.querySelector("table.grades tbody th");
  var before = names.getBoundingClientRect().left;
  box.scrollLeft = 100000;
  document.title = JSON.stringify({
    page: page.documentElement.scrollWidth, window: page.documentElement.clientWidth,
    box: box.scrollWidth, boxWindow: box.clientWidth, scrolled: box.scrollLeft,
    namesBefore: before, namesAfter: names.getBoundingClientRect().left});
};
</script></body></html>
"""


def renamed_report(results, folder, script_count):
    """The report of the class's records under longer names, as a real class has them
    (student-ada-good-2024-section-b, goodbye-with-a-long-descriptive-name), with the
    scripts repeated to the count given; its folder."""
    from console_script import html as report_pages, tables
    records = [dict(record, details=tables.cell_details(results, record))
               for record in tables.read_results(results)]
    with open(os.path.join(results, "shard.json"), encoding="utf-8") as text:
        shard = json.load(text)
    names = [f"{name}-{copy}-with-a-long-descriptive-name" for copy in range(script_count // 3)
             for name in shard["scripts"]]
    renamed = [dict(record, submission=f"student-{record['submission']}-2024-section-b",
                    script=f"{record['script']}-{copy}-with-a-long-descriptive-name")
               for copy in range(script_count // 3) for record in records]
    os.makedirs(folder, exist_ok=True)
    report_pages.write_report(folder, renamed, dict(shard, scripts=names))
    return os.path.join(folder, "report")


class Tags(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags, self.links, self.rows = [], [], 0

    def handle_starttag(self, tag, attributes):
        self.tags.append(tag)
        self.links += [value for name, value in attributes if name in ("href", "src")]


@unittest.skipUnless(len(kits()) == 2 and shutil.which("chromium"),
                     "needs the kits and Debian's chromium (scripts/require-tools tests)")
class InTheBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="grading-browser-")
        cls.results = Run.results

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def profile(self):
        return tempfile.mkdtemp(dir=self.folder)

    def page(self, name):
        return os.path.join(self.results, "report", name)

    def dom(self, name):
        result = chromium("--dump-dom", "file://" + self.page(name), profile=self.profile())
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_the_class_page_has_a_row_per_submission(self):
        dom = self.dom("index.html")
        rows = re.findall(r'<tr><th><a href="([^"]+)">([^<]+)</a></th>', dom)
        self.assertEqual([name for _, name in rows], sorted(EXPECTED))

    def layout(self, report):
        """How the class page of the report lies in a window 1400 px wide, as the
        browser measures it from a page of the test's own around it: the widths of the
        page and of the table's box, and where the column of names is before and after
        the box is scrolled to its end."""
        measure = os.path.join(self.folder, "measure.html")
        with open(measure, "w", encoding="utf-8") as page:
            page.write(MEASURE.replace("REPORT", "file://" + os.path.join(report, "index.html")))
        result = chromium("--allow-file-access-from-files", "--virtual-time-budget=10000",
                          "--dump-dom", "file://" + measure, profile=self.profile())
        found = re.search(r"<title>(\{.*\})</title>", result.stdout)
        self.assertIsNotNone(found, result.stdout[-2000:] + result.stderr[-2000:])
        return json.loads(html.unescape(found.group(1)))

    def test_the_class_table_fits_a_laptop_or_scrolls_in_its_box_with_the_names(self):
        # The test class with the longer names of a real one: 3 scripts x 2 builds fit;
        # with 12 scripts the table scrolls inside its own box, the names staying.
        for scripts, fits in ((3, True), (12, False)):
            with self.subTest(scripts=scripts):
                shown = self.layout(renamed_report(self.results, os.path.join(
                    self.folder, f"renamed-{scripts}"), scripts))
                self.assertLessEqual(shown["page"], shown["window"], shown)
                self.assertEqual(shown["box"] <= shown["boxWindow"], fits, shown)
                if not fits:
                    self.assertGreater(shown["scrolled"], 0, shown)
                self.assertAlmostEqual(shown["namesAfter"], shown["namesBefore"], delta=1,
                                       msg=shown)

    def test_hostile_output_shows_as_text(self):
        dom = self.dom("bob-wrong-answer.html")
        parser = Tags()
        parser.feed(dom)
        self.assertNotIn("script", parser.tags)
        self.assertIn("&lt;/td&gt;&lt;script&gt;document.title='owned'&lt;/script&gt;", dom)
        self.assertIn("<title>bob-wrong-answer: grading report</title>", dom)
        self.assertIn("\\e]0;owned\\e\\\\", dom)  # the escape sequence, in the transcript

    def test_links_between_pages_resolve(self):
        for name in ["index.html"] + [os.path.basename(path) for path in
                                      glob.glob(self.page("*.html")) if "index" not in path]:
            parser = Tags()
            parser.feed(self.dom(name))
            self.assertTrue(parser.links)
            for link in parser.links:
                with self.subTest(page=name, link=link):
                    self.assertNotIn("://", link)
                    target = link.split("#")[0]
                    if target:
                        self.assertTrue(os.path.isfile(os.path.join(self.page(""), target)))

    def test_pictures_show_the_colours_at_the_checked_cells(self):
        # greeting.script: row 1, columns 7-9 yellow on blue (1E), column 10 07.
        for build in BUILDS:
            with self.subTest(build=build):
                picture = self.page(f"screens/ada-good/greeting.{build}.svg")
                with open(picture, encoding="utf-8") as svg:
                    width, height = map(int, re.search(r'width="(\d+)" height="(\d+)"',
                                                       svg.read()).groups())
                shot = os.path.join(self.folder, f"greeting-{build}.png")
                result = chromium(f"--window-size={width},{height}", f"--screenshot={shot}",
                                  "file://" + picture, profile=self.profile())
                self.assertEqual(result.returncode, 0, result.stderr)
                pixels = png_pixels(shot)
                top, left, cell_width, cell_height = 22 + 6, 6, 9, 18

                def cell(row, column):
                    y, x = top + row * cell_height, left + column * cell_width
                    return [pixels[y + dy][x + dx] for dy in range(cell_height)
                            for dx in range(cell_width)]

                for column in (7, 8, 9):
                    shown = cell(1, column)
                    self.assertEqual(shown[cell_width + 1], (0x00, 0x00, 0x80), column)
                    self.assertTrue(any(r > 200 and g > 200 and b < 100 for r, g, b in shown),
                                    f"no yellow in column {column}")
                self.assertEqual(cell(1, 10)[cell_width + 1], (0, 0, 0))
                self.assertTrue(any(min(pixel) > 150 for pixel in cell(1, 10)))  # the '!'

    def test_the_student_page_draws_its_pictures(self):
        shot = os.path.join(self.folder, "page.png")
        result = chromium("--window-size=1366,900", f"--screenshot={shot}",
                          "file://" + self.page("ada-good.html"), profile=self.profile())
        self.assertEqual(result.returncode, 0, result.stderr)
        pixels = png_pixels(shot)
        blue = sum(row.count((0x00, 0x00, 0x80)) for row in pixels)
        self.assertGreater(blue, 20)  # the names' background, in both pictures


if __name__ == "__main__":
    unittest.main()
