"""A grading run of the test class (class/: six submissions) on the assignment's three
scripts (assignment/), with the kits of a Windows build and the 64-bit Linux build: the
table, the JSON and CSV results and the report are right for each submission; no process
of the run is left; the same class graded as two shards merges to the same results and
report; and the report opens in headless Chromium: a row per submission, the pictures'
colours at the cells that the scripts check, links that resolve, and a program's hostile
output shown as text.
"""

import csv
import glob
import html.parser
import json
import os
import re
import shutil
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
                          timeout=900)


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


def setUpModule():
    if len(kits()) != 2:
        return
    Run.folder = tempfile.mkdtemp(prefix="grading-")
    Run.results = os.path.join(Run.folder, "whole")
    started = time.monotonic()
    Run.whole = run(grade(Run.results))
    Run.seconds = time.monotonic() - started
    Run.left = left_running(Run.results)
    started = time.monotonic()
    shards = [subprocess.Popen(grade(os.path.join(Run.folder, f"shard-{number}"),
                                     "--shard", f"{number}/2", "--jobs", "3"),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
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


@unittest.skipUnless(len(kits()) == 2, f"the kits of {' and '.join(BUILDS)} are made by the "
                     "fixture grading-kits (both builds must be built)")
class GradingRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name in ("results", "whole", "left", "shards", "merged", "merge"):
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
                self.assertIn("reads no input", records[("dee-hangs", "greeting", build)]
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
        self.assertEqual(len(rows), 36)
        self.assertEqual({row["verdict"] for row in rows if row["submission"] == "eve-floods"},
                         {"flood"})
        with open(os.path.join(self.results, "builds", "cyd-does-not-build",
                               f"{WINDOWS_BUILD}.log"), encoding="utf-8") as log:
            self.assertIn("greeting", log.read())  # the compiler's error names it

    def test_no_process_of_the_run_is_left(self):
        self.assertEqual(self.left, [])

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

    def test_hostile_output_shows_as_text(self):
        dom = self.dom("bob-wrong-answer.html")
        parser = Tags()
        parser.feed(dom)
        self.assertNotIn("script", parser.tags)
        self.assertIn("&lt;/td&gt;&lt;script&gt;document.title='owned'&lt;/script&gt;", dom)
        self.assertIn("<title>bob-wrong-answer: grading report</title>", dom)
        self.assertIn("\\e]0;owned\\x07", dom)  # the escape sequence, in the transcript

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
