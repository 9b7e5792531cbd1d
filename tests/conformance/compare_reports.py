"""Compares two builds' conformance reports.

    compare_reports.py same THIS OTHER      every byte alike
    compare_reports.py widened THIS OTHER   THIS from a 32-bit build, OTHER from the
                                            64-bit one: sections marked "(every build)"
                                            alike, sections marked "(widened on 64-bit)"
                                            alike once THIS's slots are widened

Says SKIPPED when OTHER is missing, unless CONFORMANCE_REQUIRE_ALL is set (as the test
command sets it, since it runs every build).
"""

import os
import re
import sys

EVERY_BUILD = " (every build)"
WIDENED = " (widened on 64-bit)"
# A slot line of a stack listing: its value (or a placeholder) and its offset.
SLOT_LINE = re.compile(r'^    "([0-9A-F]{8}|\{[a-z0-9]+\})  ebp([+-])([0-9]+)(.*)$')
# A field of a register listing: its register and its value (or a placeholder).
REGISTER_FIELD = re.compile(r"  E(AX|BX|CX|DX|SI|DI|BP|SP|IP|FL)=([0-9A-F]{8}|\{[a-z0-9]+\})")


def wider(value):
    return value if value.startswith("{") else "00000000" + value


def sections(text):
    """The report's sections as (header, body) in order."""
    found = []
    for part in re.split(r"^(=== .*)$", text, flags=re.MULTILINE)[1:]:
        if part.startswith("=== "):
            found.append([part, ""])
        else:
            found[-1][1] += part
    return [tuple(section) for section in found]


def widened(body):
    """32-bit listings as the 64-bit rules give them (each value here fits in 32 bits):
    stack slots of 8 bytes with values of 16 digits and offsets in steps of 8;
    registers under their 64-bit names with values of 16 digits."""
    lines = []
    for line in body.split("\n"):
        match = SLOT_LINE.match(line)
        if match:
            value, sign, offset, rest = match.groups()
            line = '    "%s  ebp%s%d%s' % (wider(value), sign, 2 * int(offset), rest)
        line = REGISTER_FIELD.sub(lambda field: "  R%s=%s" % (field.group(1),
                                                               wider(field.group(2))), line)
        lines.append(line)
    return "\n".join(lines)


def first_difference(this, other):
    for number, (a, b) in enumerate(zip(this.split("\n"), other.split("\n")), 1):
        if a != b:
            return "line %d:\n  this:  %s\n  other: %s" % (number, a, b)
    return "one is longer"


def main(rule, this_path, other_path):
    if not os.path.exists(other_path):
        if os.environ.get("CONFORMANCE_REQUIRE_ALL"):
            print("no report at %s: that build's tests must run first" % other_path)
            return 1
        print("SKIPPED: no report at %s; run that build's tests first" % other_path)
        return 0
    with open(this_path, "rb") as this_file, open(other_path, "rb") as other_file:
        this, other = this_file.read(), other_file.read()
    if rule == "same":
        if this != other:
            print("the reports differ at",
                  first_difference(this.decode("latin-1"), other.decode("latin-1")))
            return 1
        print("%d bytes alike in %s and %s" % (len(this), this_path, other_path))
        return 0
    these, others = sections(this.decode("latin-1")), sections(other.decode("latin-1"))
    if [header for header, _ in these] != [header for header, _ in others]:
        print("the reports have different sections")
        return 1
    compared = {EVERY_BUILD: 0, WIDENED: 0}
    failed = False
    for (header, body), (_, other_body) in zip(these, others):
        scope = WIDENED if header.endswith(WIDENED) else EVERY_BUILD
        expected = widened(body) if scope == WIDENED else body
        if expected != other_body:
            print("section %r differs at %s" % (header, first_difference(expected, other_body)))
            failed = True
        compared[scope] += len(other_body)
    if failed:
        return 1
    print("%d bytes alike in the sections of every build, %d bytes of widened sections "
          "as the 64-bit rules give them" % (compared[EVERY_BUILD], compared[WIDENED]))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("same", "widened"):
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
