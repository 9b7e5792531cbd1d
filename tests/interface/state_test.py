"""Every routine of the assembly interface keeps its caller's state: state-check
(state_check.c, state_call_*.S, state_calls.inc) calls each through its plain name with
every register, the flags and the vector state loaded with known values, twice, and
names every change that is no declared result. Run with redirected input, in a session
of its own (no controlling terminal, and under Wine no display, so that the message
boxes fail as the layer fails them), in a folder of its own for its file.

The listings show what they show when called from assembly: PrintRegisters lists the
values that were loaded, the flags of each round and the stack pointer off a multiple
of 16 as the call had it.

    STATE_CHECK=path/to/state-check [WINE_RUN=...] python3 -m unittest -v state_test
"""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

PROGRAM = os.environ["STATE_CHECK"]
WINE_RUN = os.environ.get("WINE_RUN")
CALLS = Path(__file__).resolve().parent / "state_calls.inc"

# Each round reads a line, seven numbers (three of them of 64 bits) and three keys.
ROUND_INPUT = (b"hello\n42\n-7\n1f\n18446744073709551615\n-9223372036854775808\n"
               b"fedcba9876543210\n9\nabc")
# What each round writes, up to the listings, with the system's text as a pattern. The
# tail keeps the blank after a quoted program name (as Wine's command line has it).
ROUND_OUTPUT = re.compile(
    rb"state!\r\n4000000000-42DEADBEEFABCD0000 0000 0000 0000 0000 0000 0000 0101"
    rb"1010 010118446744073709551615-92233720368547758080123456789ABCDEF"
    rb"1000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0001"
    rb"hello <invalid integer>\r\n <64-bit integer overflow>\r\n"
    rb"Press any key to continue...STAT ?one twostateError 3: [^\r\n]+\r\n")
# The order in which PrintRegisters lists the registers, and their slots in
# state_check.c's known values.
LISTED = [("AX", 0), ("BX", 3), ("CX", 1), ("DX", 2), ("SI", 6), ("DI", 7), ("BP", 5)]


def known_value(slot, round_number, width):
    base = 0xA5A5A5A5A5A5A5A5 if round_number == 0 else 0x5A5A5A5A5A5A5A5A
    value = (base ^ ((slot + 1) * 0x0111111111111111)) & ((1 << 64) - 1)
    return value & ((1 << (width * 4)) - 1)


class StateCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="cotter-state-") as folder:
            command = ([WINE_RUN] if WINE_RUN else []) + [PROGRAM, "one", "two"]
            cls.result = subprocess.run(command, input=ROUND_INPUT * 2, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=folder,
                                        start_new_session=True, timeout=120)
        cls.output = cls.result.stdout

    def test_every_call_keeps_what_is_no_result(self):
        changes = re.findall(rb"^\w+ changed [^\r\n]*", self.output, re.M)
        self.assertEqual(changes, [])
        calls = len(re.findall(r"^\s*STATE_CALL ", CALLS.read_text(), re.M)) - 1
        self.assertGreater(calls, 50)
        self.assertIn(f"every call kept the caller's state: {2 * calls}\r\n".encode(),
                      self.output)
        # ExitProgram's code, which state_check.c gives only when nothing changed.
        self.assertEqual(self.result.returncode, 7, self.result.stderr)

    def test_the_routines_did_their_work_in_both_rounds(self):
        self.assertEqual(len(ROUND_OUTPUT.findall(self.output)), 2, self.output)

    def test_the_register_listing_shows_what_the_caller_loaded(self):
        listings = re.findall(
            rb"  [ER]AX=([0-9A-F]+)  [ER]BX=([0-9A-F]+)  [ER]CX=([0-9A-F]+)  [ER]DX=([0-9A-F]+)"
            rb"\r\n  [ER]SI=([0-9A-F]+)  [ER]DI=([0-9A-F]+)  [ER]BP=([0-9A-F]+)"
            rb"  [ER]SP=([0-9A-F]+)\r\n  [ER]IP=[0-9A-F]+  [ER]FL=[0-9A-F]+((?:  \w\w=[01])+)",
            self.output)
        self.assertEqual(len(listings), 2, self.output)
        for round_number, fields in enumerate(listings):
            with self.subTest(round=round_number):
                width = len(fields[0])
                for (name, slot), value in zip(LISTED, fields):
                    self.assertEqual(int(value, 16), known_value(slot, round_number, width),
                                     name)
                flags = re.findall(rb"\w\w=([01])", fields[8])
                self.assertEqual(set(flags), {b"1" if round_number == 0 else b"0"})
                # Off a multiple of 16 by what the round asked: 4 and 8 on 32-bit x86,
                # 8 and 0 on x86-64.
                below = ([4, 8] if width == 8 else [8, 0])[round_number]
                self.assertEqual(-int(fields[7], 16) % 16, below)


if __name__ == "__main__":
    unittest.main()
