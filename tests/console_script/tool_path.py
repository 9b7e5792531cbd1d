"""The scripted console's package, for tests that need no build: its parser, key table,
verdicts, tables and report, on data made here."""

import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
