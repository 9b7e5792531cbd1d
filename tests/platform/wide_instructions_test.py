"""The library's code for 256-bit vectors stays where only a processor that has them runs it.

One source, library/text/x86/text_walks_32_x86_64.S, is written for such processors, and
its routines are called only once the processor has been asked. No routine of any other
object of the library holds an instruction with a VEX prefix: not the walks in 16-byte
vectors, which every 64-bit processor runs, nor any compiled code (a compiler option or an
inline routine kept once per program would bring such instructions to every caller). In
that object, every routine does, and none is one that the linker may take from it for
callers elsewhere.

One routine elsewhere may hold them: the assembly interface's save of its caller's state
runs VZEROUPPER after its XSAVE, on the branch that it takes only when the processor has
been asked and the system has enabled the AVX state, so only where AVX is there.

    LIBRARY=path/to/libcotter_library.a python3 -m unittest -v wide_instructions_test
"""

import os
import re
import subprocess
import unittest

WIDE_OBJECT = "text_walks_32_x86_64.S.o"
# The object of the same walks in 16-byte vectors, which must hold none.
BASELINE_OBJECT = "text_walks_16_x86_64.S.o"
# The routines of other objects that reach their wide instructions only behind the
# processor-feature check, and the object of each.
GUARDED_ROUTINES = {"cotter_SaveProcessorState": "processor_state_x86_64.S.o"}


def is_wide(instruction):
    """A VEX-encoded instruction: its mnemonic begins with v."""
    return instruction.split()[0].startswith("v")


def routines(archive, marked=is_wide):
    """Each object's routines and, for each, whether one of its instructions (the text
    after its address) is one that marked() picks."""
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
        instruction = re.match(r"^\s+[0-9a-f]+:\s+(\S.*)", line)
        if instruction and current_routine is not None and marked(instruction.group(1)):
            found[current_object][current_routine] = True
    return found


def shared_symbols(archive, member):
    """The symbols of one object that the linker may take from another object instead."""
    listing = subprocess.run(["nm", "--defined-only", archive], capture_output=True, text=True,
                             check=True).stdout
    shared = set()
    current = None
    for line in listing.splitlines():
        header = re.match(r"^(\S+\.o):$", line)
        if header:
            current = header.group(1)
            continue
        symbol = re.match(r"^[0-9a-f]+ ([A-Za-z]) (\S+)$", line)
        if symbol and current == member and symbol.group(1) in "WVu":
            shared.add(symbol.group(2))
    return shared


class WideInstructions(unittest.TestCase):
    def setUp(self):
        self.archive = os.environ["LIBRARY"]
        self.routines = routines(self.archive)

    def test_only_the_wide_object_holds_them(self):
        self.assertIn(WIDE_OBJECT, self.routines)
        self.assertIn(BASELINE_OBJECT, self.routines)
        for member, found in self.routines.items():
            if member != WIDE_OBJECT:
                wide = [name for name, holds in found.items()
                        if holds and GUARDED_ROUTINES.get(name) != member]
                self.assertEqual(wide, [], member)

    def test_each_guarded_routine_is_where_it_is_said_to_be(self):
        # A stale entry would let a routine of that name elsewhere through unseen.
        for name, member in GUARDED_ROUTINES.items():
            self.assertIn(member, self.routines)
            self.assertIn(name, self.routines[member])

    def test_every_routine_of_the_wide_object_holds_them_and_none_is_shared(self):
        found = self.routines[WIDE_OBJECT]
        self.assertTrue(found, "the object defines no routine")
        self.assertEqual([name for name, holds in found.items() if not holds], [])
        self.assertEqual(sorted(set(found) & shared_symbols(self.archive, WIDE_OBJECT)), [])


if __name__ == "__main__":
    unittest.main()
