"""What each check of a script compares: a text, a row, the screen, colours and the
cursor against the screen that the program drew, and the exit code against how it
ended. Each gives None when the check holds, or the Difference to report; the player
(play.py) waits for a screen check to hold, up to its time-out.
"""

import dataclasses

# A parent sees 8 bits of an exit code; ExitProgram gives the status 255 for every code
# that they cannot hold, on every build.
HIGHEST_STATUS = 255


def exit_status_of(code):
    """The exit status of a program that ends with ExitProgram(code)."""
    return code if 0 <= code <= HIGHEST_STATUS else HIGHEST_STATUS


@dataclasses.dataclass
class Difference:
    details: list
    at_once: bool = False  # no wait can mend it: a row outside the screen, say


def quoted(text):
    return '"' + text + '"'


def pointer(expected, shown, indent):
    """A line with a ^ under the first column where the two texts differ; none when
    one of them is empty."""
    if not expected or not shown:
        return None
    column = next((index for index, (a, b) in enumerate(zip(expected, shown)) if a != b),
                  min(len(expected), len(shown)))
    return " " * (indent + 1 + column) + f"^ column {column}"


def without_none(lines):
    return [line for line in lines if line is not None]


def outside(step, screen):
    if step.row is not None and not 0 <= step.row < screen.rows:
        return Difference([f"row {step.row} is outside the screen's {screen.rows} rows "
                           f"(0 to {screen.rows - 1})"], at_once=True)
    return None


def compare_text(step, screen):
    # Rows with the blanks at their ends: a prompt's text ends in a blank.
    if any(step.text in row.ljust(screen.columns) for row in screen.text()):
        return None
    return Difference([f"{quoted(step.text)} did not appear on the screen"])


def compare_row(step, screen):
    wrong = outside(step, screen)
    if wrong:
        return wrong
    shown = screen.text()[step.row]
    expected = step.text.rstrip()
    if shown == expected:
        return None
    return Difference(without_none([f"row {step.row} differs", "expected: " + quoted(expected),
                                    "shown:    " + quoted(shown), pointer(expected, shown, 10)]))


def compare_screen(step, screen):
    if len(step.rows) > screen.rows:
        return Difference([f"{len(step.rows)} rows expected, the screen has {screen.rows}"],
                          at_once=True)
    shown = screen.text()
    expected = step.rows + [""] * (screen.rows - len(step.rows))
    differing = [row for row in range(screen.rows) if shown[row] != expected[row]]
    if not differing:
        return None
    details = [f"the screen differs in {len(differing)} "
               f"row{'s' if len(differing) > 1 else ''}"]
    for row in differing:
        details += [f"row {row:2} expected: {quoted(expected[row])}",
                    f"       shown:    {quoted(shown[row])}",
                    pointer(expected[row], shown[row], 17)]
    return Difference(without_none(details))


def compare_colours(step, screen):
    wrong = outside(step, screen)
    if wrong:
        return wrong
    first, last = step.columns or (0, screen.columns - 1)
    if not 0 <= first <= last < screen.columns:
        return Difference([f"columns {first} to {last} are outside the screen's "
                           f"{screen.columns} columns"], at_once=True)
    shown = screen.attributes(step.row)[first:last + 1]
    if all(attribute == step.attribute for attribute in shown):
        return None
    return Difference([f"colours of row {step.row} differ",
                       f"expected: {step.attribute:02X} in columns {first} to {last}",
                       "shown:    " + attribute_runs(shown, first)])


def attribute_runs(attributes, first):
    """Attributes as runs: "1F in columns 0 to 9, 4E in 10 to 16"."""
    runs = []
    for offset, attribute in enumerate(attributes):
        if runs and runs[-1][0] == attribute:
            runs[-1][2] = first + offset
        else:
            runs.append([attribute, first + offset, first + offset])
    return ", ".join(f"{attribute:02X} in column {start}" if start == end else
                     f"{attribute:02X} in columns {start} to {end}"
                     for attribute, start, end in runs)


def compare_cursor(step, screen):
    shown = screen.cursor()
    if shown == (step.row, step.column):
        return None
    return Difference(["the cursor is elsewhere",
                       f"expected: row {step.row} column {step.column}",
                       f"shown:    row {shown[0]} column {shown[1]}"])


def compare_exit(step, status, ended):
    """The exit code that ExitProgram(step.code) gives, against the status of a program
    that has ended (minus the signal's number, if a signal ended it); ended says how it
    ended, to follow "the program"."""
    if status >= 0 and status == exit_status_of(step.code):
        return None
    return Difference([f"expected exit code {step.code}; the program {ended}"])


# The screen checks, by step.
COMPARISONS = {
    "wait": compare_text,
    "expect-row": compare_row,
    "expect-screen": compare_screen,
    "expect-colours": compare_colours,
    "expect-cursor": compare_cursor,
}

