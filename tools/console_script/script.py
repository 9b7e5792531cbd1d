"""Scripts: plain text, one step a line, read into steps.

A line is words and texts in double quotes (a \\" or \\\\ in a text stands for " and
\\). A line that starts with # is a comment; blank lines are skipped. The rows of an
`expect screen` follow it, each written after a | in the lines below.
"""

import dataclasses
import re

from . import keys


class ScriptError(ValueError):
    def __init__(self, line, message):
        super().__init__(f"line {line}: {message}")
        self.line = line


class ScriptErrors(ValueError):
    def __init__(self, path, errors):
        super().__init__("\n".join(f"{path}: {error}" for error in errors))
        self.path, self.errors = path, errors


@dataclasses.dataclass
class Step:
    line: int  # where it stands in the script, from 1
    source: str  # the line as written
    action: str  # what the step does: start, type, press, wait, expect-row, ...
    timeout: float = None  # its own time-out, or None for the one in force
    program: str = None
    arguments: list = None
    text: str = None
    enter: bool = False
    ahead: bool = False  # typed at once, whether the program waits for input or not
    keys: list = None  # (name, bytes) of each key
    until: "Step" = None  # the check after which no key is pressed again
    row: int = None
    column: int = None
    columns: tuple = None  # first and last column, both included
    attribute: int = None
    rows: list = None  # the expected screen, row by row
    code: int = None
    seconds: float = None
    setting: str = None
    size: tuple = None  # columns, rows


@dataclasses.dataclass
class Script:
    path: str
    steps: list


TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|(\S+))')


@dataclasses.dataclass
class Token:
    value: str
    quoted: bool


def tokenize(text, line):
    tokens = []
    position = 0
    text = text.rstrip()
    while position < len(text):
        match = TOKEN.match(text, position)
        if match is None or match.end() == position:
            break
        if match.group(1) is not None:
            tokens.append(Token(re.sub(r"\\(.)", r"\1", match.group(1)), True))
        elif match.group(2).startswith('"'):
            raise ScriptError(line, "a text in double quotes has no closing quote")
        else:
            tokens.append(Token(match.group(2), False))
        position = match.end()
    return tokens


def parse_duration(token, line):
    match = re.fullmatch(r"(\d+(?:\.\d*)?|\.\d+)\s*(ms|s)?", token.value)
    if match is None or token.quoted:
        raise ScriptError(line, f"{token.value!r} is no duration (say 2s, 0.5s or 500ms)")
    value = float(match.group(1))
    return value / 1000 if match.group(2) == "ms" else value


def parse_number(token, line, what):
    if token.quoted or not re.fullmatch(r"-?\d+", token.value):
        raise ScriptError(line, f"{what}: {token.value!r} is no whole number")
    return int(token.value)


def parse_attribute(token, line):
    match = re.fullmatch(r"(?:0x)?([0-9A-Fa-f]{1,2})", token.value)
    if match is None or token.quoted:
        raise ScriptError(line, f"{token.value!r} is no attribute word (two hexadecimal "
                          "digits, background then foreground, such as 1E)")
    return int(match.group(1), 16)


class Words:
    """The tokens of one line, taken from the front."""

    def __init__(self, tokens, line):
        self.tokens, self.line = list(tokens), line

    def __bool__(self):
        return bool(self.tokens)

    def peek(self, *words):
        return (bool(self.tokens) and not self.tokens[0].quoted
                and self.tokens[0].value.lower() in words)

    def take(self, what):
        if not self.tokens:
            raise ScriptError(self.line, f"{what} is missing")
        return self.tokens.pop(0)

    def word(self, *words):
        token = self.take(" or ".join(repr(word) for word in words))
        if token.quoted or token.value.lower() not in words:
            raise ScriptError(self.line, f"expected {' or '.join(words)}, found "
                              f"{token.value!r}")
        return token.value.lower()

    def text(self, what):
        token = self.take(f"{what} in double quotes")
        if not token.quoted:
            raise ScriptError(self.line, f"{what} goes in double quotes: \"{token.value}\"")
        return token.value

    def end(self):
        if self.tokens:
            raise ScriptError(self.line, "more than the step takes: " +
                              " ".join(token.value for token in self.tokens))

    def within(self, step):
        """An optional `within DURATION` at the end: the step's own time-out."""
        if len(self.tokens) >= 2 and self.peek("within"):
            self.take("within")
            step.timeout = parse_duration(self.take("a duration"), self.line)
        return step


def parse_check(words, step):
    """The checks that `press ... until` shares with `expect`: a row, colours, the
    cursor, or a text anywhere on the screen."""
    line = words.line
    if words.tokens and words.tokens[0].quoted:
        step.action, step.text = "wait", words.text("the text")
    elif words.peek("row"):
        words.take("row")
        step.action = "expect-row"
        step.row = parse_number(words.take("the row"), line, "row")
        step.text = words.text("the row's text")
    elif words.peek("colours", "colors"):
        words.take("colours")
        step.action = "expect-colours"
        words.word("row")
        step.row = parse_number(words.take("the row"), line, "row")
        step.columns = None
        if words.peek("column"):
            words.take("column")
            column = parse_number(words.take("the column"), line, "column")
            step.columns = (column, column)
        elif words.peek("columns"):
            words.take("columns")
            step.columns = parse_columns(words, line)
        step.attribute = parse_attribute(words.take("the attribute word"), line)
    elif words.peek("cursor"):
        words.take("cursor")
        step.action = "expect-cursor"
        words.word("row")
        step.row = parse_number(words.take("the row"), line, "row")
        words.word("column")
        step.column = parse_number(words.take("the column"), line, "column")
    else:
        found = words.tokens[0].value if words.tokens else "nothing"
        raise ScriptError(line, f"expected row, colours, cursor or a text in double "
                          f"quotes, found {found!r}")
    return step


def parse_columns(words, line):
    token = words.take("the columns")
    match = re.fullmatch(r"(\d+)-(\d+)", token.value)
    if match:
        first, last = int(match.group(1)), int(match.group(2))
    else:
        first = parse_number(token, line, "columns")
        words.word("to")
        last = parse_number(words.take("the last column"), line, "columns")
    if last < first:
        raise ScriptError(line, f"columns {first} to {last}: the last comes before the first")
    return first, last


def parse_keys(words, step):
    step.keys = []
    while words and not words.peek("until") and not words.peek("ahead"):
        token = words.take("a key")
        if token.quoted:
            raise ScriptError(step.line, f'keys are named without quotes; to type a text, '
                              f'write: type "{token.value}"')
        try:
            step.keys.append((token.value, keys.key_bytes(token.value)))
        except keys.KeyNameError as error:
            raise ScriptError(step.line, str(error)) from None
    if not step.keys:
        raise ScriptError(step.line, "press needs at least one key")
    typed_ahead(words, step)
    if words.peek("until"):
        words.take("until")
        step.until = words.within(parse_check(words, Step(step.line, step.source, "")))


def typed_ahead(words, step):
    """An optional `ahead`: the keys go at once, not when the program waits for them."""
    if words.peek("ahead"):
        words.take("ahead")
        step.ahead = True


def parse_setting(words, step):
    line = step.line
    step.setting = words.word("timeout", "typing", "size", "repeat")
    if step.setting == "typing":
        words.word("delay")
        step.seconds = parse_duration(words.take("the delay"), line)
    elif step.setting == "size":
        token = words.take("the size, columns x rows")
        match = re.fullmatch(r"(\d+)\s*[xX]\s*(\d+)", token.value)
        if match is None:
            raise ScriptError(line, f"{token.value!r} is no size (say 80x25: columns x rows)")
        step.size = (int(match.group(1)), int(match.group(2)))
        if not (1 <= step.size[0] <= 1000 and 1 <= step.size[1] <= 500):
            raise ScriptError(line, "a screen has 1 to 1000 columns and 1 to 500 rows")
    else:
        step.seconds = parse_duration(words.take("the duration"), line)


def parse_step(tokens, line, source):
    words = Words(tokens, line)
    step = Step(line, source, "")
    verb = words.take("a step").value.lower()
    if verb == "start":
        step.action = "start"
        step.program = words.take("the program's name").value
        if "/" in step.program or step.program.lower().endswith(".exe"):
            bare = step.program.rsplit("/", 1)[-1]
            bare = bare[:-4] if bare.lower().endswith(".exe") else bare
            raise ScriptError(line, f"name the program without its folder or suffix: "
                              f"start {bare}")
        step.arguments = [token.value for token in words.tokens]
        words.tokens = []
    elif verb == "type":
        step.action = "type"
        if words.peek("line"):
            words.take("line")
            step.enter = True
        step.text = words.text("the text to type")
        typed_ahead(words, step)
    elif verb == "press":
        step.action = "press"
        parse_keys(words, step)
    elif verb == "wait":
        words.word("for")
        step.action, step.text = "wait", words.text("the text to wait for")
        words.within(step)
    elif verb == "pause":
        step.action = "pause"
        step.seconds = parse_duration(words.take("the duration"), line)
    elif verb == "expect":
        if words.peek("screen"):
            words.take("screen")
            step.action, step.rows = "expect-screen", []
        elif words.peek("exit"):
            words.take("exit")
            step.action = "expect-exit"
            step.code = parse_number(words.take("the exit code"), line, "exit code")
        else:
            parse_check(words, step)
        words.within(step)
    elif verb == "end":
        words.word("input")
        step.action = "end-input"
    elif verb == "set":
        step.action = "set"
        parse_setting(words, step)
    else:
        raise ScriptError(line, f"unknown step {verb!r}; the steps are start, type, press, "
                          "wait for, pause, expect, end input and set")
    words.end()
    return step


def parse(text, path="<script>"):
    """The script's steps; every mistake in it at once, each with its line, as a
    ScriptErrors."""
    steps, errors = [], []
    screen = None  # the expect screen whose rows are being read
    started = False
    for number, source in enumerate(text.splitlines(), start=1):
        stripped = source.strip()
        if screen is not None and stripped.startswith("|"):
            screen.rows.append(stripped[1:].rstrip())
            continue
        screen = None
        if not stripped or stripped.startswith("#"):
            continue
        try:
            step = parse_step(tokenize(stripped, number), number, stripped)
        except ScriptError as error:
            errors.append(error)
            continue
        if step.action == "start":
            started = True
        elif step.action not in ("set", "pause") and not started:
            errors.append(ScriptError(number, "no program has been started yet (start NAME)"))
        if step.action == "expect-screen":
            screen = step
        steps.append(step)
    if not started and not errors:
        errors.append(ScriptError(1, "the script starts no program (start NAME)"))
    if errors:
        raise ScriptErrors(path, errors)
    return Script(path, steps)


def decode(data, path):
    """The script's text; a line that is not UTF-8 is refused with its place."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as error:
        line = data.count(b"\n", 0, error.start) + 1
        column = error.start - (data.rfind(b"\n", 0, error.start) + 1)
        raise ScriptErrors(path, [ScriptError(
            line, f"byte {data[error.start]:02X} at column {column} is not UTF-8 text: "
            "save the script as UTF-8")]) from None


def read(path):
    with open(path, "rb") as script:
        return parse(decode(script.read(), path), path)
