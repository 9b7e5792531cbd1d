"""The report's pages and pictures hold what a program wrote as text, whatever it wrote:
markup, escape sequences, control characters; and every name likewise. A report with
links of its own to its pages, pictures, logs and transcripts, all inside its folder."""

import glob
import html.parser
import os
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import tool_path  # noqa: F401
from console_script import html as pages, play, script, verdicts

HOSTILE = "</td><script>document.title='owned'</script>\x1b]0;t\x07\x00<img src=x onerror=1>"


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.tags = [], []

    def handle_starttag(self, tag, attributes):
        self.tags.append(tag)
        for name, value in attributes:
            if name in ("href", "src"):
                self.links.append(value)


def hostile_record(submission):
    parsed = script.parse(f'start greet\nexpect row 0 "{HOSTILE[:20]}"\n')
    run = play.ScriptRun(parsed, "linux-x64")
    run.results = [play.StepResult(parsed.steps[0], "passed"),
                   play.StepResult(parsed.steps[1], "failed", ["shown:    " + HOSTILE])]
    run.ends.append(play.ProgramEnd(0))
    row = HOSTILE[:30]
    run.snapshots.append(play.Snapshot([[(character, 0x1E) for character in row]], [row],
                                       (0, 3), True))
    run.events = [(0.0, "out", HOSTILE.encode())]
    record = verdicts.cell_record(run, submission, "greeting", "linux-x64")
    record["build_log"] = "builds/x/linux-x64.log"
    return record


class Escaping(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.submission = "<b>eve</b>&\"quoted\""
        shard = {"scripts": ["greeting"], "builds": ["linux-x64"], "refused": [],
                 "sandbox": False}
        pages.write_report(self.folder, [hostile_record(self.submission)], shard)

    def pages(self):
        for path in glob.glob(os.path.join(self.folder, "report", "*.html")):
            with open(path, encoding="utf-8") as page:
                yield path, page.read()

    def test_what_a_program_wrote_is_text_in_every_page(self):
        found = list(self.pages())
        self.assertEqual(len(found), 2)
        for path, text in found:
            with self.subTest(page=os.path.basename(path)):
                parser = Links()
                parser.feed(text)
                self.assertNotIn("script", parser.tags)
                self.assertNotIn("b", parser.tags)
                self.assertNotIn("\x1b", text)
                self.assertNotIn("\x00", text)
                self.assertIn("&lt;b&gt;eve&lt;/b&gt;&amp;", text)
        student = dict(found)[os.path.join(self.folder, "report", pages.page_name(
            self.submission))]
        self.assertIn("&lt;/td&gt;&lt;script&gt;document.title=&#x27;owned&#x27;", student)

    def test_the_picture_holds_the_text_and_its_colours(self):
        pictures = glob.glob(os.path.join(self.folder, "report", "screens", "*", "*.svg"))
        self.assertEqual(len(pictures), 1)
        root = ElementTree.parse(pictures[0]).getroot()  # a well-formed picture
        texts = [element.text for element in root.iter("{http://www.w3.org/2000/svg}text")]
        self.assertIn(HOSTILE[:30].replace("\x1b", "\ufffd").replace("\x07", "\ufffd")
                      .replace("\x00", "\ufffd"), texts)

    def test_every_link_stays_in_the_results_folder(self):
        for path, text in self.pages():
            parser = Links()
            parser.feed(text)
            for link in parser.links:
                with self.subTest(page=os.path.basename(path), link=link):
                    target = os.path.normpath(os.path.join(os.path.dirname(path),
                                                           link.split("#")[0]))
                    self.assertTrue(target.startswith(self.folder), target)
                    self.assertNotIn("://", link)


class NamesAlike(unittest.TestCase):
    """Two submissions whose names share a file key (a file "zoe <b>.c" and a folder
    "zoe_b") have a page and pictures each."""

    def test_each_has_its_own_page_and_pictures(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        shard = {"scripts": ["greeting"], "builds": ["linux-x64"], "refused": [],
                 "sandbox": False}
        names = ["zoe <b>", "zoe_b"]
        pages.write_report(folder.name, [hostile_record(name) for name in names], shard)
        report = os.path.join(folder.name, "report")
        students = [name for name in os.listdir(report) if name != "index.html"
                    and name.endswith(".html")]
        self.assertEqual(len(students), 2)
        for name in names:
            with open(os.path.join(report, pages.page_name(name)), encoding="utf-8") as page:
                self.assertIn(f"<h1>{pages.text(name)}", page.read())
        self.assertEqual(len(glob.glob(os.path.join(report, "screens", "*", "*.svg"))), 2)


if __name__ == "__main__":
    unittest.main()
