// The screen buffer: cells of characters and attributes, larger than the window that
// shows them, with the cursor and the attribute of later output.
#include <algorithm>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

// Keeps one flat vector of cells, row after row, which output changes in two ways: PutOnScreen
// writes at the cursor and moves it, wrapping, scrolling and taking the window along, while
// WriteRun and FillScreen change cells and leave the cursor alone. The platform operations record
// their call, check the handle, then any position, and only then touch the buffer. The vector must
// hold columns times rows cells and the cursor must stay inside them, because indexing is
// unchecked.
constexpr platform::Word FreshAttribute = 0x07;  // light grey on black
constexpr int TabWidth = 8;

struct ScreenBuffer {
  int columns = 80;
  int rows = 300;
  int windowRows = 25;
  int windowTop = 0;
  // The literal size repeats columns and rows above; if they differ, IndexOf no longer matches the
  // vector.
  std::vector<Cell> cells = std::vector<Cell>(80 * 300, Cell{' ', FreshAttribute});
  platform::Coord cursor{0, 0};
  platform::Word attribute = FreshAttribute;
};

ScreenBuffer& Screen() {
  static ScreenBuffer screen;
  return screen;
}

// Sets the last error itself, so callers just return 0. The input handle is refused even while it
// leads to the console.
bool IsConsoleOutput(platform::Handle handle) {
  if ((handle == OutputHandle || handle == ErrorHandle) && IsConsole(handle)) {
    return true;
  }
  SetLastError(platform::ERROR_INVALID_HANDLE);
  return false;
}

bool IsInBuffer(platform::Coord at) {
  const ScreenBuffer& screen = Screen();
  return at.X >= 0 && at.X < screen.columns && at.Y >= 0 && at.Y < screen.rows;
}

// Needs a position inside the buffer: a negative coordinate would become a huge index. With 80
// columns, column 5 of row 2 is 2 * 80 + 5 = 165.
std::size_t IndexOf(platform::Coord at) {
  return static_cast<std::size_t>(at.Y) * static_cast<std::size_t>(Screen().columns) +
         static_cast<std::size_t>(at.X);
}

// The window follows the cursor, as a console's does when output goes below it.
void ShowCursorRow() {
  ScreenBuffer& screen = Screen();
  // Moves the window down only as far as needed: with 25 rows shown from row 0, a cursor on row 25
  // gives top 1. A cursor above the window does not move it.
  if (screen.cursor.Y >= screen.windowTop + screen.windowRows) {
    screen.windowTop = screen.cursor.Y - screen.windowRows + 1;
  }
}

void NextRow() {
  ScreenBuffer& screen = Screen();
  screen.cursor.X = 0;
  if (screen.cursor.Y + 1 < screen.rows) {
    ++screen.cursor.Y;
  } else {
    // On the last row the cursor stays and the text moves: the top row is dropped and a blank one
    // in the current attribute is added, so the size is the same afterwards.
    screen.cells.erase(screen.cells.begin(), screen.cells.begin() + screen.columns);
    screen.cells.resize(screen.cells.size() + static_cast<std::size_t>(screen.columns),
                        Cell{' ', screen.attribute});
  }
  ShowCursorRow();
}

void Advance() {
  ScreenBuffer& screen = Screen();
  // Wraps as soon as the last column is filled, so the cursor never rests outside the row. A line
  // feed right after a full row therefore moves down once more.
  if (++screen.cursor.X == screen.columns) {
    NextRow();
  }
}

// Writes a run of cells from a position: at most to the buffer's end, the cursor
// left where it is.
template <typename Put>
platform::Bool WriteRun(platform::Handle output, platform::Dword length, platform::Coord at,
                        platform::Dword* written, Put put) {
  *written = 0;
  if (!IsConsoleOutput(output)) {
    return 0;
  }
  if (!IsInBuffer(at)) {
    SetLastError(platform::ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t start = IndexOf(at);
  // The position was checked, so the subtraction cannot wrap round. A run goes on across row ends;
  // in an 80 x 300 buffer, 10 cells asked for at column 79 of row 299 (index 23999) become 1, and
  // the call still succeeds.
  const std::size_t count = std::min<std::size_t>(length, Screen().cells.size() - start);
  for (std::size_t i = 0; i < count; ++i) {
    put(Screen().cells[start + i], i);
  }
  *written = static_cast<platform::Dword>(count);
  return 1;
}

}  // namespace

void ResetScreen() {
  Screen() = ScreenBuffer{};
}

void PutOnScreen(const std::string& bytes) {
  ScreenBuffer& screen = Screen();
  // With processed output off, control bytes are stored as characters and take a cell each.
  const bool processed = (Process().outputMode & platform::ENABLE_PROCESSED_OUTPUT) != 0;
  for (const char byte : bytes) {
    if (processed && byte == '\r') {
      screen.cursor.X = 0;
    } else if (processed && byte == '\n') {
      NextRow();
    } else if (processed && byte == '\b') {
      // Stops at column 0 without going back to the row above, and erases nothing.
      screen.cursor.X = static_cast<platform::Short>(std::max(screen.cursor.X - 1, 0));
    } else if (processed && byte == '\t') {
      // Always moves on, even from a stop: column 7 goes to 8, column 8 to 16. At 80 columns, a
      // tab from column 72 or later reaches 80 and starts the next row instead.
      const int stop = (screen.cursor.X / TabWidth + 1) * TabWidth;
      if (stop >= screen.columns) {
        NextRow();
      } else {
        screen.cursor.X = static_cast<platform::Short>(stop);
      }
    } else if (processed && byte == '\a') {
      // A bell sounds and shows nothing.
    } else {
      screen.cells[IndexOf(screen.cursor)] = Cell{byte, screen.attribute};
      Advance();
    }
  }
}

void SetBufferSize(int columns, int rows, int windowRows) {
  ScreenBuffer& screen = Screen();
  screen.columns = columns;
  screen.rows = rows;
  // Clipped so that the window never reaches below the buffer's last row.
  screen.windowRows = std::min(windowRows, rows);
  screen.windowTop = 0;
  screen.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                      Cell{' ', screen.attribute});
  screen.cursor = {0, 0};
}

void FillScreen(char character, platform::Word attribute) {
  std::fill(Screen().cells.begin(), Screen().cells.end(), Cell{character, attribute});
}

Cell CellAt(int column, int row) {
  const platform::Coord at{static_cast<platform::Short>(column), static_cast<platform::Short>(row)};
  // Comparing with the unconverted values catches numbers that the narrowing changed: column 65536
  // would otherwise pass as column 0. Outside the buffer the answer is a zero cell, which differs
  // from a blank.
  if (column != at.X || row != at.Y || !IsInBuffer(at)) {
    return Cell{0, 0};
  }
  return Screen().cells[IndexOf(at)];
}

// A row outside the buffer gives a string of NUL characters of full width, not an empty one.
std::string RowText(int row) {
  std::string text;
  for (int column = 0; column < Screen().columns; ++column) {
    text += CellAt(column, row).character;
  }
  return text;
}

platform::Coord CursorPosition() {
  return Screen().cursor;
}

platform::Word CurrentAttribute() {
  return Screen().attribute;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

Bool GetConsoleScreenBufferInfo(Handle output, ConsoleScreenBufferInfo* info) {
  simulated::Record({Operation::GetConsoleScreenBufferInfo, output, {}, {}});
  if (!simulated::IsConsoleOutput(output)) {
    return 0;
  }
  const simulated::ScreenBuffer& screen = simulated::Screen();
  const auto columns = static_cast<Short>(screen.columns);
  const auto windowRows = static_cast<Short>(screen.windowRows);
  const auto top = static_cast<Short>(screen.windowTop);
  info->dwSize = {columns, static_cast<Short>(screen.rows)};
  info->dwCursorPosition = screen.cursor;
  info->wAttributes = screen.attribute;
  // The window's edges are inclusive: 80 x 25 from the top is 0, 0, 79, 24.
  info->srWindow = {0, top, static_cast<Short>(columns - 1),
                    static_cast<Short>(top + windowRows - 1)};
  info->dwMaximumWindowSize = {columns, windowRows};
  return 1;
}

Bool SetConsoleCursorPosition(Handle output, Coord position) {
  simulated::Record({Operation::SetConsoleCursorPosition, output, {position.X, position.Y}, {}});
  if (!simulated::IsConsoleOutput(output)) {
    return 0;
  }
  if (!simulated::IsInBuffer(position)) {
    simulated::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  simulated::Screen().cursor = position;
  // Without this the cursor could be placed below the rows that the window shows.
  simulated::ShowCursorRow();
  return 1;
}

Bool SetConsoleTextAttribute(Handle output, Word attribute) {
  simulated::Record({Operation::SetConsoleTextAttribute, output, {attribute}, {}});
  if (!simulated::IsConsoleOutput(output)) {
    return 0;
  }
  // Affects later output and the blanks of later scrolling; cells already written keep their
  // attribute.
  simulated::Screen().attribute = attribute;
  return 1;
}

Bool WriteConsoleOutputCharacterA(Handle output, const char* characters, Dword length, Coord at,
                                  Dword* written) {
  // The record copies all length characters, even those that the buffer's end later cuts off, so
  // the caller must supply that many.
  simulated::Record({Operation::WriteConsoleOutputCharacterA,
                     output,
                     {length, at.X, at.Y},
                     std::string(characters, length)});
  return simulated::WriteRun(
      output, length, at, written,
      [characters](simulated::Cell& cell, std::size_t i) { cell.character = characters[i]; });
}

Bool WriteConsoleOutputAttribute(Handle output, const Word* attributes, Dword length, Coord at,
                                 Dword* written) {
  // The attributes themselves are not recorded, only their count and position; a test reads them
  // back from the cells.
  simulated::Record({Operation::WriteConsoleOutputAttribute, output, {length, at.X, at.Y}, {}});
  return simulated::WriteRun(
      output, length, at, written,
      [attributes](simulated::Cell& cell, std::size_t i) { cell.attribute = attributes[i]; });
}

}  // namespace cotter::platform
