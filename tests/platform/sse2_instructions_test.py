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
import unittest

from wide_instructions_test import routines, shared_symbols

VECTOR_OBJECT = "text_walks_16_i386.S.o"


def names_a_vector_register(instruction):
    return re.search(r"%x?mm[0-7]", instruction) is not None


class Sse2Instructions(unittest.TestCase):
    def setUp(self):
        self.archive = os.environ["LIBRARY"]
        self.routines = routines(self.archive, names_a_vector_register)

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
