"""Every relative link of every page of the repository resolves: the file it names is
there, and its #anchor is a heading of that page, as the pages are shown on the web
(GitHub's anchors: the heading in lower case, without punctuation, blanks as hyphens,
a repeated one numbered). Links to other sites are not followed."""

import os
import re
import subprocess
import unittest
from pathlib import Path
from urllib.parse import unquote

SOURCE_DIRECTORY = Path(os.environ.get("SOURCE_DIRECTORY", Path(__file__).resolve().parents[2]))

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")
# [text](target) and ![text](target), the target up to a blank or the closing
# parenthesis; a title after a blank is left out.
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"")


def prose_lines(text):
    """The page's lines outside fenced code blocks, with their inline code taken out."""
    fence = None
    for line in text.splitlines():
        match = FENCE.match(line)
        if match:
            marker = match.group(1)
            if fence is None:
                fence = marker
                continue
            if marker[0] == fence[0] and len(marker) >= len(fence):
                fence = None
                continue
        if fence is None and not line.startswith("    "):
            yield INLINE_CODE.sub("", line)


def anchor_of(heading):
    """The anchor that a heading gets: lower case, no punctuation but hyphens and
    underscores, each blank a hyphen."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text stays
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(text):
    """Every anchor of a page, repeated headings numbered as -1, -2 …"""
    seen = {}
    found = set()
    for line in prose_lines(text):
        match = HEADING.match(line)
        if match:
            anchor = anchor_of(match.group(2))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else f"{anchor}-{count}")
        found.update(HTML_ANCHOR.findall(line))
    return found


def links(text):
    for number, line in enumerate(prose_lines(text), 1):
        for target in LINK.findall(line):
            yield number, target


def pages(root):
    """The tracked Markdown files (every .md outside build folders without git)."""
    try:
        listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others",
                                 "--exclude-standard", "*.md"], cwd=root, check=True,
                                capture_output=True, text=True).stdout.split("\0")
        return sorted(root / name for name in listed if name)
    except (OSError, subprocess.CalledProcessError):
        return sorted(path for path in root.rglob("*.md")
                      if "build" not in path.relative_to(root).parts[:1])


def broken_links(root):
    """Each link that does not resolve, as 'page: target (why)'."""
    broken = []
    cache = {}
    for page in pages(root):
        for _, target in links(page.read_text(encoding="utf-8")):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue  # another site, or mail
            path_part, _, anchor = target.partition("#")
            path = (page.parent / unquote(path_part)).resolve() if path_part else page
            name = f"{page.relative_to(root)}: {target}"
            if not path.exists():
                broken.append(f"{name} (no such file)")
                continue
            if anchor:
                if path.suffix != ".md":
                    broken.append(f"{name} (an anchor into a file that is no page)")
                    continue
                if path not in cache:
                    cache[path] = anchors(path.read_text(encoding="utf-8"))
                if unquote(anchor) not in cache[path]:
                    broken.append(f"{name} (no heading gives #{anchor})")
    return broken


class AnchorTest(unittest.TestCase):
    def test_headings_give_the_anchors_that_pages_are_shown_with(self):
        cases = [
            ("Writing your own program", "writing-your-own-program"),
            ("A program of one's own", "a-program-of-ones-own"),
            ("The text routines' walks", "the-text-routines-walks"),
            ("`PutText` and `PutChar`", "puttext-and-putchar"),
            ("Set-up on a fresh Debian machine", "set-up-on-a-fresh-debian-machine"),
            ("Clock and delays", "clock-and-delays"),
            ("With [CMake](x.md)", "with-cmake"),
            ("C++17 (and C99)", "c17-and-c99"),
        ]
        for heading, anchor in cases:
            with self.subTest(heading=heading):
                self.assertEqual(anchor_of(heading), anchor)

    def test_repeated_headings_are_numbered_and_code_is_no_heading(self):
        text = "# One\n## Two\n```\n# Not a heading\n```\n## Two\n"
        self.assertEqual(anchors(text), {"one", "two", "two-1"})

    def test_links_in_code_are_not_links(self):
        text = "a [b](c.md) `[d](e.md)`\n```\n[f](g.md)\n```\n    [h](i.md)\n"
        self.assertEqual([target for _, target in links(text)], ["c.md"])


class LinksTest(unittest.TestCase):
    def test_every_relative_link_of_every_page_resolves(self):
        self.assertTrue(pages(SOURCE_DIRECTORY), "no page found")
        broken = broken_links(SOURCE_DIRECTORY)
        self.assertEqual(broken, [], "links that resolve to nothing:\n" + "\n".join(broken))


if __name__ == "__main__":
    unittest.main()
