"""scripts/check-house-rules on a copy of the library and the program, with one fault
planted at a time: each fault fails the check with its place named, and what the rules
allow passes."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent.parent
CHECK = SOURCE / "scripts" / "check-house-rules"
COPIED = ["library", "app", ".clang-format"]

# What is planted, where (before which line; 0 for a new file), and the place that the
# check must name, or None where the check must pass.
CASES = [
    ("a misformatted line", "library/util/clock.cpp", 3, "int  Misformatted( ) ;\n",
     "library/util/clock.cpp:3:"),
    ("a system header in the library", "library/output/console.cpp", 2,
     "#include <unistd.h>\n\n", "library/output/console.cpp:2: includes <unistd.h>"),
    ("a C header outside the public C header", "library/output/console.cpp", 2,
     "#include <stdint.h>\n\n", "library/output/console.cpp:2: includes <stdint.h>"),
    ("a platform test in the program", "app/entry_routine.cpp", 2,
     "#ifdef _WIN32\n#endif\n", "app/entry_routine.cpp:2: tests _WIN32"),
    ("a processor test in the library", "library/util/clock.cpp", 3,
     "#if FAST && defined(__x86_64__)\n#endif\n", "library/util/clock.cpp:3: tests __x86_64__"),
    ("a C header in the public C header", "library/include/library.h", 0,
     "#include <stdbool.h>\n#include <stdint.h>\n", None),
    ("a standard header in the library", "library/output/console.cpp", 2,
     "#include <cstdint>\n\n", None),
    ("a processor test in the assembly interface", "library/interface/interface_results.hpp",
     11, "#if defined(__x86_64__)\n#endif\n", None),
    ("a processor test beside the assembly interface", "library/assembly/processor.hpp", 0,
     "#pragma once\n#if defined(__x86_64__)\n#endif\n",
     "library/assembly/processor.hpp:2: tests __x86_64__"),
]


def plant(tree, name, before, text):
    path = tree / name
    if before == 0:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        return
    lines = path.read_text().splitlines(keepends=True)
    lines.insert(before - 1, text)
    path.write_text("".join(lines))


class HouseRulesTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="house-rules-"))
        self.addCleanup(shutil.rmtree, self.folder)

    def test_each_fault_is_named_and_what_is_allowed_passes(self):
        for description, name, before, text, place in CASES:
            with self.subTest(description):
                tree = self.folder / description.replace(" ", "-")
                tree.mkdir()
                for entry in COPIED:
                    source = SOURCE / entry
                    if source.is_dir():
                        shutil.copytree(source, tree / entry)
                    else:
                        shutil.copy(source, tree / entry)
                plant(tree, name, before, text)
                result = subprocess.run([str(CHECK), str(tree)], capture_output=True,
                                        text=True, check=False)
                if place is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(place, result.stderr)


if __name__ == "__main__":
    unittest.main()
