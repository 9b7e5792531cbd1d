"""The terminal's screen: what a program's output draws, kept by libvterm.

Debian ships libvterm as a C library with no Python binding; the few calls used here
go through ctypes. The cell record is laid out as libvterm 0.1 lays it out (40 bytes:
six code points, the width, a word of attribute bits, then the foreground and the
background colour, each a type byte and three bytes of index or red, green, blue).
"""

import ctypes
import ctypes.util

# Colour types of a cell.
INDEXED = 0x01
DEFAULT_FOREGROUND = 0x02
DEFAULT_BACKGROUND = 0x04

# The attribute bits of a cell that change its colours.
REVERSE = 1 << 5

CURSOR_VISIBLE = 1  # the terminal property that shows or hides the cursor

# The 16 colours as red, green, blue, in the order of ANSI colour numbers (red 1,
# blue 4), as xterm shows them; only used to find the nearest of them.
PALETTE = (
    (0x00, 0x00, 0x00), (0xCD, 0x00, 0x00), (0x00, 0xCD, 0x00), (0xCD, 0xCD, 0x00),
    (0x00, 0x00, 0xEE), (0xCD, 0x00, 0xCD), (0x00, 0xCD, 0xCD), (0xE5, 0xE5, 0xE5),
    (0x7F, 0x7F, 0x7F), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x5C, 0x5C, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
)


class Colour(ctypes.Structure):
    _fields_ = [("type", ctypes.c_uint8), ("red", ctypes.c_uint8),
                ("green", ctypes.c_uint8), ("blue", ctypes.c_uint8)]


class Cell(ctypes.Structure):
    _fields_ = [("chars", ctypes.c_uint32 * 6), ("width", ctypes.c_char),
                ("attributes", ctypes.c_uint32), ("foreground", Colour),
                ("background", Colour)]


class Position(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("column", ctypes.c_int)]


class Rectangle(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_column", ctypes.c_int), ("end_column", ctypes.c_int)]


SetTerminalProperty = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                                       ctypes.c_void_p)


class ScreenCallbacks(ctypes.Structure):
    # Only the property callback is set; libvterm skips the ones left empty.
    _fields_ = [("damage", ctypes.c_void_p), ("moverect", ctypes.c_void_p),
                ("movecursor", ctypes.c_void_p), ("settermprop", SetTerminalProperty),
                ("bell", ctypes.c_void_p), ("resize", ctypes.c_void_p),
                ("sb_pushline", ctypes.c_void_p), ("sb_popline", ctypes.c_void_p)]


def load_library():
    name = ctypes.util.find_library("vterm") or "libvterm.so.0"
    try:
        library = ctypes.CDLL(name)
    except OSError as error:
        raise RuntimeError(f"libvterm is not installed ({error}); Debian's package is "
                           "libvterm0") from None
    pointer = ctypes.c_void_p
    signatures = {
        "vterm_new": ([ctypes.c_int, ctypes.c_int], pointer),
        "vterm_free": ([pointer], None),
        "vterm_set_utf8": ([pointer, ctypes.c_int], None),
        "vterm_input_write": ([pointer, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vterm_output_read": ([pointer, ctypes.c_char_p, ctypes.c_size_t], ctypes.c_size_t),
        "vterm_obtain_screen": ([pointer], pointer),
        "vterm_obtain_state": ([pointer], pointer),
        "vterm_screen_enable_altscreen": ([pointer, ctypes.c_int], None),
        "vterm_screen_reset": ([pointer, ctypes.c_int], None),
        "vterm_screen_set_callbacks": ([pointer, ctypes.POINTER(ScreenCallbacks), pointer],
                                       None),
        "vterm_screen_get_cell": ([pointer, Position, ctypes.POINTER(Cell)], ctypes.c_int),
        "vterm_screen_get_chars": ([pointer, ctypes.POINTER(ctypes.c_uint32), ctypes.c_size_t,
                                    Rectangle], ctypes.c_size_t),
        "vterm_state_get_cursorpos": ([pointer, ctypes.POINTER(Position)], None),
    }
    for function, (arguments, result) in signatures.items():
        getattr(library, function).argtypes = arguments
        getattr(library, function).restype = result
    return library


_library = None


def library():
    global _library
    if _library is None:
        _library = load_library()
    return _library


def palette_index(colour):
    """The index 0 to 15 of a colour of the 16, or of the nearest of them."""
    if colour.type & INDEXED and colour.red < 16:
        return colour.red
    if colour.type & INDEXED:
        red, green, blue = indexed_rgb(colour.red)
    else:
        red, green, blue = colour.red, colour.green, colour.blue
    return min(range(16), key=lambda index: sum(
        (part - wanted) ** 2 for part, wanted in zip(PALETTE[index], (red, green, blue))))


def indexed_rgb(index):
    """The colour of an index of the 256-colour palette past the first 16."""
    if index >= 232:
        grey = 8 + 10 * (index - 232)
        return grey, grey, grey
    index -= 16
    steps = (0, 95, 135, 175, 215, 255)
    return steps[index // 36], steps[index // 6 % 6], steps[index % 6]


def ansi_to_console(index):
    """ANSI colour numbers put red at 1 and blue at 4; a console's attribute the other
    way round. Bit 3 (bright, intensity) is the same in both."""
    return (index & 0b1010) | (index & 1) << 2 | (index & 4) >> 2


class Screen:
    """A terminal of a fixed size fed with a program's output."""

    def __init__(self, rows, columns):
        self.rows, self.columns = rows, columns
        vterm = library()
        self._vterm = vterm
        self._terminal = vterm.vterm_new(rows, columns)
        vterm.vterm_set_utf8(self._terminal, 1)
        self._screen = vterm.vterm_obtain_screen(self._terminal)
        self._state = vterm.vterm_obtain_state(self._terminal)
        vterm.vterm_screen_enable_altscreen(self._screen, 1)
        self.cursor_visible = True
        self._on_property = SetTerminalProperty(self._set_property)
        self._callbacks = ScreenCallbacks(settermprop=self._on_property)
        vterm.vterm_screen_set_callbacks(self._screen, ctypes.byref(self._callbacks), None)
        vterm.vterm_screen_reset(self._screen, 1)
        self._cells = None
        self._text = None
        self._cell = Cell()
        self._characters = (ctypes.c_uint32 * (columns * 6))()

    def _set_property(self, prop, value, _user):
        if prop == CURSOR_VISIBLE:
            self.cursor_visible = bool(ctypes.cast(value, ctypes.POINTER(ctypes.c_int))[0])
        return 1

    def close(self):
        if self._terminal:
            self._vterm.vterm_free(self._terminal)
            self._terminal = None

    def feed(self, data):
        """Takes output of the program. Replies the terminal would send (to a cursor
        position query, say) are dropped: a program on the library asks nothing."""
        if not data:
            return
        self._vterm.vterm_input_write(self._terminal, data, len(data))
        self._cells = self._text = None
        buffer = ctypes.create_string_buffer(4096)
        while self._vterm.vterm_output_read(self._terminal, buffer, len(buffer)):
            pass

    def cells(self):
        """Every row as a list of (text, attribute) for each cell. The text of a blank
        cell is a space, the second half of a wide character an empty text."""
        if self._cells is None:
            self._cells = [[self._read_cell(row, column) for column in range(self.columns)]
                           for row in range(self.rows)]
        return self._cells

    def _read_cell(self, row, column):
        cell = self._cell
        self._vterm.vterm_screen_get_cell(self._screen, Position(row, column),
                                          ctypes.byref(cell))
        if cell.chars[0] == 0xFFFFFFFF:
            text = ""
        elif cell.chars[0] == 0:
            text = " "
        else:
            text = "".join(chr(code) for code in cell.chars if code)
        return text, self._attribute(cell)

    @staticmethod
    def _attribute(cell):
        foreground = (7 if cell.foreground.type & DEFAULT_FOREGROUND
                      else ansi_to_console(palette_index(cell.foreground)))
        background = (0 if cell.background.type & DEFAULT_BACKGROUND
                      else ansi_to_console(palette_index(cell.background)))
        if cell.attributes & REVERSE:
            foreground, background = background, foreground
        return background << 4 | foreground

    def text(self):
        """Every row's text, blanks at its end removed. One call a row: a check reads
        it after every piece of output."""
        if self._text is None:
            self._text = [self._row_text(row) for row in range(self.rows)]
        return self._text

    def _row_text(self, row):
        count = self._vterm.vterm_screen_get_chars(
            self._screen, self._characters, len(self._characters),
            Rectangle(row, row + 1, 0, self.columns))
        return "".join(map(chr, self._characters[:count])).rstrip()

    def attributes(self, row):
        return [self._read_cell(row, column)[1] for column in range(self.columns)]

    def cursor(self):
        """Row and column of the cursor, both counted from 0."""
        position = Position()
        self._vterm.vterm_state_get_cursorpos(self._state, ctypes.byref(position))
        return position.row, position.column
