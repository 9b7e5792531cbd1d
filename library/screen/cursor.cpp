// MoveCursor: the cursor placed by row and column.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constinit platform::Coord CursorPosition{0, 0};

}  // namespace

void MoveCursor(std::uint8_t row, std::uint8_t column) {
  FlushOutput();
  EnsureConsole();
  CursorPosition.X = column;
  CursorPosition.Y = row;
  // A position outside the buffer is refused by the console, and not reported.
  platform::SetConsoleCursorPosition(ConsoleState.outputHandle, CursorPosition);
}
