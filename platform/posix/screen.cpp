// The console screen buffer on a terminal: its size, the cursor, the attribute, and
// cells written in place, all drawn with VT sequences from the layer's model.
#include "platform/posix/screen.hpp"

#include <unistd.h>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/terminal.hpp"
#include "platform/posix/vt_sequences.hpp"

namespace cotter::platform {

using posix::HandleRecord;
using posix::ModelColumns;
using posix::ModelRows;

namespace {

constexpr Dword TabWidth = 8;

// Zero is a blank cell in the console's first attribute, so that the cells need no
// filling: a character 0 is drawn as a blank, and attributes are kept exclusive-or
// the first attribute. All zero at load, they take no room in the program's file.
struct ScreenCells {
  char characters[ModelRows][ModelColumns];
  Word attributes[ModelRows][ModelColumns];
};

constinit ScreenCells Cells{};

struct ScreenModel {
  Dword topRow;  // the model's row that is the screen's row 0: scrolling turns the rows
  Dword columns;
  Dword rows;
  Dword cursorColumn;  // the column count itself: the next character goes to the next row
  Dword cursorRow;
  Word attribute;
  bool wholeTerminal;  // the terminal is no larger than the model: the screen is all of it
};

constinit ScreenModel Screen{0,
                             posix::UsualTerminalSize.columns,
                             posix::UsualTerminalSize.rows,
                             0,
                             0,
                             posix::DefaultAttribute,
                             true};

// What one call draws, gathered so that it reaches the terminal in one write.
constexpr Dword DrawingCapacity = 16 * 1024;

struct Drawing {
  char bytes[DrawingCapacity];
  Dword length;
  int descriptor;
  bool failed;
};

constinit Drawing Pending{};

constinit bool SizeAsked = false;

// The terminal's size as the buffer size, within what the model holds. Asked by every
// screen operation, and by the first write that the model follows: the writes after it
// keep the size known, rather than ask the terminal after each one.
void RefreshSize(int descriptor) {
  SizeAsked = true;
  const posix::TerminalSize size = posix::SizeOfTerminal(descriptor);
  Screen.columns = size.columns < ModelColumns ? size.columns : ModelColumns;
  Screen.rows = size.rows < ModelRows ? size.rows : ModelRows;
  Screen.wholeTerminal = size.columns <= ModelColumns && size.rows <= ModelRows;
  if (Screen.cursorColumn > Screen.columns) {
    Screen.cursorColumn = Screen.columns;
  }
  if (Screen.cursorRow >= Screen.rows) {
    Screen.cursorRow = Screen.rows - 1;
  }
}

char& CharacterAt(Dword column, Dword row) {
  return Cells.characters[(Screen.topRow + row) % ModelRows][column];
}

Word& StoredAttributeAt(Dword column, Dword row) {
  return Cells.attributes[(Screen.topRow + row) % ModelRows][column];
}

Word AttributeAt(Dword column, Dword row) {
  return StoredAttributeAt(column, row) ^ posix::DefaultAttribute;
}

void SetCell(Dword column, Dword row, char character, Word attribute) {
  CharacterAt(column, row) = character;
  StoredAttributeAt(column, row) = attribute ^ posix::DefaultAttribute;
}

// The bottom row is full: everything moves up one row, and a blank row in the
// attribute in force comes in at the bottom.
void NextRow() {
  if (Screen.cursorRow + 1 < Screen.rows) {
    ++Screen.cursorRow;
    return;
  }
  Screen.topRow = (Screen.topRow + 1) % ModelRows;
  for (Dword column = 0; column < ModelColumns; ++column) {
    SetCell(column, Screen.rows - 1, 0, Screen.attribute);
  }
}

// ----- Drawing ---------------------------------------------------------------------

void Flush() {
  if (Pending.length > 0) {
    Dword written = 0;
    if (!posix::WriteAll(Pending.descriptor, Pending.bytes, Pending.length, &written)) {
      Pending.failed = true;
    }
    Pending.length = 0;
  }
}

void StartDrawing(int descriptor) {
  Pending.length = 0;
  Pending.descriptor = descriptor;
  Pending.failed = false;
}

// Makes room for one sequence and a character; a drawing larger than the buffer
// goes out in more than one write.
char* Room() {
  if (Pending.length + posix::LongestSequence + 1 > DrawingCapacity) {
    Flush();
  }
  return Pending.bytes + Pending.length;
}

void Append(const char* text) {
  for (; *text != '\0'; ++text) {
    *Room() = *text;
    ++Pending.length;
  }
}

void AppendAttribute(Word attribute) {
  Pending.length += posix::AppendAttribute(Room(), attribute);
}

bool FinishDrawing() {
  Flush();
  return !Pending.failed;
}

// A control character would act on the terminal instead of showing.
char Visible(char character) {
  const auto code = static_cast<unsigned char>(character);
  if (code == 0) {
    return ' ';
  }
  return code < 0x20 || code == 0x7F ? '?' : character;
}

// Appends the drawing of count cells from the cell at index (row x columns + column)
// on, then puts the cursor and the attribute in force back.
void AppendCells(Dword index, Dword count) {
  Append(posix::SaveCursor);
  bool attributeDrawn = false;
  Word drawn = 0;
  for (Dword cell = index; cell < index + count; ++cell) {
    const Dword column = cell % Screen.columns;
    const Dword row = cell / Screen.columns;
    if (cell == index || column == 0) {
      Pending.length += posix::AppendCursorPosition(Room(), row, column);
    }
    const Word attribute = AttributeAt(column, row);
    if (!attributeDrawn || attribute != drawn) {
      AppendAttribute(attribute);
      drawn = attribute;
      attributeDrawn = true;
    }
    *Room() = Visible(CharacterAt(column, row));
    ++Pending.length;
  }
  Append(posix::RestoreCursor);
  AppendAttribute(Screen.attribute);
}

// ----- Cells written in place ------------------------------------------------------
//
// Cells written in place are drawn when the next operation shows or waits, not at once:
// a clear writes every row, the characters and then the attributes, and a screen that
// has become blank in one attribute is drawn as the terminal's own erase, in one write,
// where each cell would take a byte and each run a write. While cells are held the
// size found by the first run stands, so that the runs and their drawing agree.

struct HeldCells {
  Dword first;  // the run of cells held: from first to end, none when they are equal
  Dword end;
  int descriptor;
};

constinit HeldCells Held{0, 0, -1};

bool CellsHeld() {
  return Held.first != Held.end;
}

bool IsBlank(char character) {
  return character == 0 || character == ' ';
}

// True, with its attribute, when the held cells are every cell of the terminal, all
// blank in one attribute: what the terminal's erase gives.
bool HeldCellsAreErasedScreen(Word& attribute) {
  if (!Screen.wholeTerminal || Held.first != 0 || Held.end != Screen.columns * Screen.rows) {
    return false;
  }
  const Word stored = StoredAttributeAt(0, 0);
  for (Dword row = 0; row < Screen.rows; ++row) {
    const char* characters = &CharacterAt(0, row);
    const Word* attributes = &StoredAttributeAt(0, row);
    for (Dword column = 0; column < Screen.columns; ++column) {
      if (!IsBlank(characters[column]) || attributes[column] != stored) {
        return false;
      }
    }
  }
  attribute = stored ^ posix::DefaultAttribute;
  return true;
}

// Appends the drawing of the held cells, and holds none. The erase of a whole screen
// erases from its top through its last cell, where the cursor is taken: an erase of the
// display as a whole puts the screen into some terminals' scroll-back first. When the
// cursor moves next, its move follows; otherwise it is put back.
enum class CursorAfter : std::uint8_t { PutBack, Moved };

void AppendHeldCells(CursorAfter after) {
  if (!CellsHeld()) {
    return;
  }
  Word blank = 0;
  const bool erased = HeldCellsAreErasedScreen(blank);
  const Dword first = Held.first;
  const Dword count = Held.end - Held.first;
  Held.first = Held.end = 0;
  if (!erased) {
    AppendCells(first, count);
    return;
  }
  if (after == CursorAfter::PutBack) {
    Append(posix::SaveCursor);
  }
  AppendAttribute(blank);
  Pending.length += posix::AppendCursorPosition(Room(), Screen.rows - 1, Screen.columns - 1);
  Append(posix::EraseToCursor);
  if (after == CursorAfter::PutBack) {
    Append(posix::RestoreCursor);
  }
  if (after == CursorAfter::PutBack || blank != Screen.attribute) {
    AppendAttribute(Screen.attribute);
  }
}

// Draws the held cells in a write of their own.
bool DrawHeldCells() {
  if (!CellsHeld()) {
    return true;
  }
  StartDrawing(Held.descriptor);
  AppendHeldCells(CursorAfter::PutBack);
  return FinishDrawing();
}

// Holds the cells from index on, after those held if the two runs meet or overlap;
// otherwise those held are drawn first.
bool HoldCells(int descriptor, Dword index, Dword count) {
  if (count == 0) {
    return true;
  }
  bool drawn = true;
  if (CellsHeld() &&
      (descriptor != Held.descriptor || index > Held.end || index + count < Held.first)) {
    drawn = DrawHeldCells();
  }
  if (!CellsHeld()) {
    Held = {index, index + count, descriptor};
  } else {
    Held.first = index < Held.first ? index : Held.first;
    Held.end = index + count > Held.end ? index + count : Held.end;
  }
  return drawn;
}

// The size as the terminal has it now, for an operation other than a run of cells:
// what was held is drawn at the size it was written at first.
void RefreshSizeAfterHeldCells(int descriptor) {
  DrawHeldCells();
  RefreshSize(descriptor);
}

bool Inside(Coord at) {
  return at.X >= 0 && at.Y >= 0 && Dword(at.X) < Screen.columns && Dword(at.Y) < Screen.rows;
}

// The cells from at on that a run of length writes: clipped at the end of the
// buffer. False, with error 87, for a position outside the buffer.
bool RunOf(Coord at, Dword length, Dword& index, Dword& count) {
  if (!Inside(at)) {
    posix::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  index = Dword(at.Y) * Screen.columns + Dword(at.X);
  const Dword room = Screen.columns * Screen.rows - index;
  count = length < room ? length : room;
  return true;
}

// A run of cells written in place from at on, without moving the cursor: store(cell,
// column, row) sets what the run gives the cell, and the cells are held for drawing.
template <typename Store>
Bool WriteCellRun(Handle output, Coord at, Dword length, Dword* written, Store store) {
  *written = 0;
  const HandleRecord* record = posix::ConsoleRecordOf(output);
  if (record == nullptr) {
    return 0;
  }
  if (!CellsHeld()) {
    RefreshSize(record->descriptor);
  }
  Dword index = 0;
  Dword count = 0;
  if (!RunOf(at, length, index, count)) {
    return 0;
  }
  for (Dword cell = 0; cell < count; ++cell) {
    const Dword place = index + cell;
    store(cell, place % Screen.columns, place / Screen.columns);
  }
  *written = count;
  return HoldCells(record->descriptor, index, count) ? 1 : 0;
}

}  // namespace

namespace posix {

void DrawHeldCells() {
  platform::DrawHeldCells();
}

void TrackOutput(int descriptor, const char* bytes, Dword count) {
  if (!SizeAsked) [[unlikely]] {
    RefreshSize(descriptor);
  }
  for (Dword index = 0; index < count; ++index) {
    const char byte = bytes[index];
    switch (byte) {
      case '\r':
        Screen.cursorColumn = 0;
        break;
      case '\n':  // the terminal's output processing adds the carriage return
        Screen.cursorColumn = 0;
        NextRow();
        break;
      case '\b':
        Screen.cursorColumn -= Screen.cursorColumn > 0 ? 1 : 0;
        break;
      case '\t': {
        const Dword stop = (Screen.cursorColumn / TabWidth + 1) * TabWidth;
        Screen.cursorColumn = stop < Screen.columns ? stop : Screen.columns - 1;
        break;
      }
      default:
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
          break;  // shows nothing and moves nothing
        }
        if (Screen.cursorColumn >= Screen.columns) {
          Screen.cursorColumn = 0;
          NextRow();
        }
        SetCell(Screen.cursorColumn, Screen.cursorRow, byte, Screen.attribute);
        ++Screen.cursorColumn;
    }
  }
}

}  // namespace posix

Bool GetConsoleScreenBufferInfo(Handle output, ConsoleScreenBufferInfo* info) {
  const HandleRecord* record = posix::ConsoleRecordOf(output);
  if (record == nullptr) {
    return 0;
  }
  RefreshSizeAfterHeldCells(record->descriptor);
  const auto columns = static_cast<Short>(Screen.columns);
  const auto rows = static_cast<Short>(Screen.rows);
  const Dword shownColumn =
      Screen.cursorColumn < Screen.columns ? Screen.cursorColumn : Screen.columns - 1;
  info->dwSize = {columns, rows};
  info->dwCursorPosition = {static_cast<Short>(shownColumn), static_cast<Short>(Screen.cursorRow)};
  info->wAttributes = Screen.attribute;
  info->srWindow = {0, 0, static_cast<Short>(columns - 1), static_cast<Short>(rows - 1)};
  info->dwMaximumWindowSize = {columns, rows};
  return 1;
}

Bool SetConsoleCursorPosition(Handle output, Coord position) {
  const HandleRecord* record = posix::ConsoleRecordOf(output);
  if (record == nullptr) {
    return 0;
  }
  // A clear's held cells and its move home go out in one write, the move judged at the
  // size that the cells were written at.
  const bool merged = CellsHeld() && Held.descriptor == record->descriptor && Inside(position);
  if (merged) {
    StartDrawing(record->descriptor);
    AppendHeldCells(CursorAfter::Moved);
  } else {
    DrawHeldCells();
    RefreshSize(record->descriptor);
    Dword index = 0;
    Dword count = 0;
    if (!RunOf(position, 1, index, count)) {
      return 0;
    }
    StartDrawing(record->descriptor);
  }
  Screen.cursorColumn = Dword(position.X);
  Screen.cursorRow = Dword(position.Y);
  Pending.length += posix::AppendCursorPosition(Room(), Screen.cursorRow, Screen.cursorColumn);
  return FinishDrawing() ? 1 : 0;
}

Bool SetConsoleTextAttribute(Handle output, Word attribute) {
  const HandleRecord* record = posix::ConsoleRecordOf(output);
  if (record == nullptr) {
    return 0;
  }
  DrawHeldCells();
  Screen.attribute = attribute;
  StartDrawing(record->descriptor);
  AppendAttribute(attribute);
  posix::NoteColours(record->descriptor, (attribute & 0xFF) != posix::DefaultAttribute,
                     Pending.bytes, Pending.length);
  return FinishDrawing() ? 1 : 0;
}

Bool WriteConsoleOutputCharacterA(Handle output, const char* characters, Dword length, Coord at,
                                  Dword* written) {
  return WriteCellRun(output, at, length, written,
                      [characters](Dword cell, Dword column, Dword row) {
                        CharacterAt(column, row) = characters[cell];
                      });
}

Bool WriteConsoleOutputAttribute(Handle output, const Word* attributes, Dword length, Coord at,
                                 Dword* written) {
  return WriteCellRun(output, at, length, written,
                      [attributes](Dword cell, Dword column, Dword row) {
                        StoredAttributeAt(column, row) = attributes[cell] ^ posix::DefaultAttribute;
                      });
}

}  // namespace cotter::platform
