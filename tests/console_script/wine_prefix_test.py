"""The tool's Wine prefix and the width of a Windows program: a prefix made before
Wine's 64-bit part was installed runs 32-bit programs alone, so a 64-bit program is
refused on it with the reason, where a 32-bit one starts; such a prefix is made anew
once nothing uses it, and so is one whose making was cut short."""

import os
import tempfile
import unittest
from unittest import mock

import tool_path  # noqa: F401
from console_script import wine


def image(path, magic):
    """The head of a PE image whose optional header has the given magic."""
    header = bytearray(512)
    header[0:2] = b"MZ"
    header[0x3C:0x40] = (0x80).to_bytes(4, "little")
    header[0x80:0x84] = b"PE\0\0"
    header[0x80 + 24:0x80 + 26] = magic
    with open(path, "wb") as program:
        program.write(header)
    return path


class PrefixWidth(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.prefix = wine.WinePrefix(self.folder)
        os.makedirs(self.prefix.path)
        self.program_64 = image(os.path.join(self.folder, "wide.exe"), b"\x0b\x02")
        self.program_32 = image(os.path.join(self.folder, "narrow.exe"), b"\x0b\x01")
        self.enterContext(mock.patch.object(wine, "sixty_four_bit_loader",
                                            lambda: "/usr/lib/wine/wine64"))
        self.enterContext(mock.patch.object(wine.shutil, "which", lambda name: "/usr/bin/wine"))

    def registry(self, head):
        with open(os.path.join(self.prefix.path, "system.reg"), "w") as registry:
            registry.write(f"WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n{head}\n")

    def test_a_64_bit_program_on_a_32_bit_prefix_is_refused_with_the_reason(self):
        self.registry("#arch=win32")
        with self.assertRaisesRegex(RuntimeError, "runs 32-bit programs alone"):
            self.prefix.command(self.program_64, [])
        self.assertEqual(self.prefix.command(self.program_32, ["x"]),
                         ["/usr/bin/wine", self.program_32, "x"])

    def test_a_64_bit_prefix_starts_either_width_with_its_own_loader(self):
        self.registry("#arch=win64")
        self.assertEqual(self.prefix.command(self.program_64, []),
                         ["/usr/lib/wine/wine64", self.program_64])
        self.assertEqual(self.prefix.command(self.program_32, []),
                         ["/usr/bin/wine", self.program_32])

    def test_a_32_bit_prefix_is_made_anew_once_no_run_uses_it(self):
        self.registry("#arch=win32")
        with open(os.path.join(self.prefix.path, wine.READY_MARK), "w"):
            pass
        made = []
        self.enterContext(mock.patch.object(self.prefix, "_make", lambda: made.append(1)))
        for running, expected in ((True, []), (False, [1])):
            with self.subTest(server_running=running):
                self.enterContext(mock.patch.object(self.prefix, "server_running",
                                                    lambda: running))
                self.prefix.prepare(server=False)
                self.assertEqual(made, expected)


    def test_a_prefix_whose_making_was_cut_short_is_made_again_once_no_run_uses_it(self):
        # The mark of a making that a full disk cut short, with no registry.
        with open(os.path.join(self.prefix.path, wine.READY_MARK), "w"):
            pass
        made = []
        self.enterContext(mock.patch.object(self.prefix, "_make", lambda: made.append(1)))
        for running, expected in ((True, []), (False, [1])):
            with self.subTest(server_running=running):
                self.enterContext(mock.patch.object(self.prefix, "server_running",
                                                    lambda: running))
                self.prefix.prepare(server=False)
                self.assertEqual(made, expected)
        self.registry("#arch=win64")
        self.prefix.prepare(server=False)
        self.assertEqual(made, [1])


if __name__ == "__main__":
    unittest.main()
