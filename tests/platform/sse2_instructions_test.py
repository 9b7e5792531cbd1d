"""The 32-bit library's code for SSE2 stays where only a processor that has it runs it.

A 32-bit build is compiled for processors without SSE2, and one source,
library/text/x86/text_walks_16_i386.S, is written for those with it: its routines are
called only once the processor has been asked. No routine of any other object of the
library names a vector register (an XMM register of SSE or an MMX one): no compiled code,
whatever its options or its inline routines, and no other assembly. In that object every
routine does, and none is one that the linker may take from it for callers elsewhere.

    LIBRARY=path/to/libcotter_library.a python3 -m unittest -v sse2_instructions_test
"""

import os
import re
import subprocess
import unittest

from wide_instructions_test import shared_symbols

VECTOR_OBJECT = "text_walks_16_i386.S.o"


def routines(archive):
    """Each object's routines and, for each, whether an instruction names a vector register."""
    listing = subprocess.run(["objdump", "-d", "--no-show-raw-insn", archive],
                             capture_output=True, text=True, check=True).stdout
    found = {}
    current_object = None
    current_routine = None
    for line in listing.splitlines():
        member = re.match(r"^(\S+\.o):\s+file format", line)
        if member:
            current_object = member.group(1)
            found[current_object] = {}
            continue
        routine = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if routine:
            current_routine = routine.group(1)
            found[current_object][current_routine] = False
            continue
        instruction = re.match(r"^\s+[0-9a-f]+:\s+\S+.*%x?mm[0-7]", line)
        if instruction and current_routine is not None:
            found[current_object][current_routine] = True
    return found


class Sse2Instructions(unittest.TestCase):
    def setUp(self):
        self.archive = os.environ["LIBRARY"]
        self.routines = routines(self.archive)

    def test_only_the_vector_object_holds_them(self):
        self.assertIn(VECTOR_OBJECT, self.routines)
        for member, found in self.routines.items():
            if member != VECTOR_OBJECT:
                self.assertEqual([name for name, holds in found.items() if holds], [], member)

    def test_every_routine_of_the_vector_object_holds_them_and_none_is_shared(self):
        found = self.routines[VECTOR_OBJECT]
        self.assertTrue(found, "the object defines no routine")
        self.assertEqual([name for name, holds in found.items() if not holds], [])
        self.assertEqual(sorted(set(found) & shared_symbols(self.archive, VECTOR_OBJECT)), [])


if __name__ == "__main__":
    unittest.main()
