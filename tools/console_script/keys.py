"""Keys by name, and the bytes a terminal sends for each.

Only bytes that a Wine console and the library's Linux layer decode as the same key
are offered; a key with no such bytes is refused by name, with the reason.
"""

ESC = "\x1b"
CSI = ESC + "["
SS3 = ESC + "O"

# Keys that take a modifier as xterm writes it: CSI 1;m X, or CSI n;m ~. The value is
# the sequence with no modifier, and how a modifier goes in.
CURSOR_KEYS = {
    "Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H", "End": "F",
}
TILDE_KEYS = {
    "Insert": 2, "Delete": 3, "PageUp": 5, "PageDown": 6,
    "F5": 15, "F6": 17, "F7": 18, "F8": 19, "F9": 20, "F10": 21, "F11": 23, "F12": 24,
}
# F1 to F4 go as SS3 P to S alone, and as CSI 1;m P to S with a modifier.
FUNCTION_KEYS = {"F1": "P", "F2": "Q", "F3": "R", "F4": "S"}

# Keys of one byte, and what each may carry.
PLAIN_KEYS = {"Enter": "\r", "Tab": "\t", "Backspace": "\x7f", "Escape": ESC, "Space": " "}

# Other spellings of the names, lower case.
ALIASES = {
    "return": "Enter", "esc": "Escape", "bs": "Backspace", "ins": "Insert",
    "del": "Delete", "pgup": "PageUp", "pgdn": "PageDown", "pagedown": "PageDown",
    "pageup": "PageUp", "spacebar": "Space",
}

# The xterm modifier parameter is 1 + the sum of these.
MODIFIER_BITS = {"Shift": 1, "Alt": 2, "Ctrl": 4}
MODIFIER_NAMES = {"shift": "Shift", "alt": "Alt", "ctrl": "Ctrl", "control": "Ctrl"}

# Control characters that a Wine console takes as a signal or for another key, or the
# Linux layer for another key than Wine does.
REFUSED_CONTROL = {
    "c": "under Wine it ends the program",
    "z": "under Wine it is swallowed",
    "h": "the two builds read its byte as different keys (Backspace on Linux)",
    "i": "it is the byte of Tab",
    "j": "the two builds read its byte as different keys",
    "m": "it is the byte of Enter",
}


class KeyNameError(ValueError):
    """A key name that is not in the table, with the reason."""


def canonical(name):
    """The table's spelling of a key name, or None."""
    lowered = name.lower()
    if lowered in ALIASES:
        return ALIASES[lowered]
    for table in (CURSOR_KEYS, TILDE_KEYS, FUNCTION_KEYS, PLAIN_KEYS):
        for key in table:
            if key.lower() == lowered:
                return key
    return None


def split_modifiers(name):
    """The modifiers of a name such as Ctrl+Shift+Up, and the key after them."""
    parts = name.split("+")
    # A name that ends in + is the plus key itself: "+", "Alt++".
    if name.endswith("+"):
        parts = parts[:-2] + ["+"]
    modifiers = set()
    for part in parts[:-1]:
        modifier = MODIFIER_NAMES.get(part.lower())
        if modifier is None:
            raise KeyNameError(f"{part!r} is no modifier (Shift, Ctrl, Alt)")
        modifiers.add(modifier)
    return modifiers, parts[-1]


def key_bytes(name):
    """The bytes that type the key, such as "a", "Shift+Tab", "Ctrl+F5", "Alt+x"."""
    modifiers, key = split_modifiers(name)
    if not key:
        raise KeyNameError(f"no key after the modifiers in {name!r}")
    if len(key) == 1:
        return character_key(key, modifiers, name).encode()
    named = canonical(key)
    if named is None:
        raise KeyNameError(f"unknown key {key!r}")
    parameter = 1 + sum(MODIFIER_BITS[modifier] for modifier in modifiers)
    if named in CURSOR_KEYS:
        final = CURSOR_KEYS[named]
        sequence = CSI + final if parameter == 1 else f"{CSI}1;{parameter}{final}"
    elif named in TILDE_KEYS:
        number = TILDE_KEYS[named]
        sequence = f"{CSI}{number}~" if parameter == 1 else f"{CSI}{number};{parameter}~"
    elif named in FUNCTION_KEYS:
        final = FUNCTION_KEYS[named]
        sequence = SS3 + final if parameter == 1 else f"{CSI}1;{parameter}{final}"
    else:
        sequence = plain_key(named, modifiers, name)
    return sequence.encode()


def plain_key(named, modifiers, name):
    if not modifiers:
        return PLAIN_KEYS[named]
    if modifiers == {"Shift"} and named == "Tab":
        return CSI + "Z"
    if modifiers == {"Alt"} and named in ("Enter", "Escape", "Space"):
        return ESC + PLAIN_KEYS[named]
    raise KeyNameError(f"{name}: no bytes give this key alike under Wine and on Linux")


def character_key(character, modifiers, name):
    if not " " < character < "\x7f":
        raise KeyNameError(f"{name!r}: only printable characters are keys by themselves")
    if "Shift" in modifiers:
        if not character.isalpha():
            raise KeyNameError(f"{name}: type the shifted character itself")
        character = character.upper()
    if "Ctrl" in modifiers:
        if not character.isalpha() or "Alt" in modifiers or "Shift" in modifiers:
            raise KeyNameError(f"{name}: only Ctrl with a letter can be typed alike under Wine "
                           "and on Linux")
        reason = REFUSED_CONTROL.get(character.lower())
        if reason:
            raise KeyNameError(f"{name} is not typed: {reason}")
        return chr(ord(character.lower()) - ord("a") + 1)
    if "Alt" in modifiers:
        return ESC + character
    return character
