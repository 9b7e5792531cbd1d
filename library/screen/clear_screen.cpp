// ClearScreen: every row of the screen buffer, not only the window's, blanked in the
// current attribute from two prepared rows.
#include <array>

#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t RowRoom = 512;  // cells per write

constexpr std::array<char, RowRoom> BlankRow = [] {
  std::array<char, RowRoom> row{};
  for (char& cell : row) {
    cell = ' ';
  }
  return row;
}();

constinit platform::Word AttributeRow[RowRoom]{};
constinit std::uint32_t ColumnCount = 0;  // the buffer's width, at most RowRoom
constinit platform::Coord ClearingPosition{0, 0};
constinit platform::Dword ClearingWriteCount = 0;  // nothing reads it

}  // namespace

void ClearScreen() {
  FlushOutput();
  const platform::ConsoleScreenBufferInfo info = QueryScreenBuffer();
  const platform::Handle output = ConsoleState.outputHandle;
  const std::uint32_t width = static_cast<std::uint16_t>(info.dwSize.X);
  const std::uint32_t rows = static_cast<std::uint16_t>(info.dwSize.Y);
  ColumnCount = width < RowRoom ? width : RowRoom;
  for (std::uint32_t column = 0; column < ColumnCount; ++column) {
    AttributeRow[column] = info.wAttributes;
  }
  // A row wider than the prepared ones is written in runs of them, each run its
  // characters and then its attributes.
  for (std::uint32_t row = 0; row < rows; ++row) {
    ClearingPosition.Y = static_cast<platform::Short>(row);
    std::uint32_t column = 0;
    do {
      const std::uint32_t left = width - column;
      const std::uint32_t run = left < ColumnCount ? left : ColumnCount;
      ClearingPosition.X = static_cast<platform::Short>(column);
      platform::WriteConsoleOutputCharacterA(output, BlankRow.data(), run, ClearingPosition,
                                             &ClearingWriteCount);
      platform::WriteConsoleOutputAttribute(output, AttributeRow, run, ClearingPosition,
                                            &ClearingWriteCount);
      column += run;
    } while (column < width);
  }
  ClearingPosition = {0, 0};
  platform::SetConsoleCursorPosition(output, ClearingPosition);
}
