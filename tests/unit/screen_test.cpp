// Clearing the screen buffer, placing the cursor, its size and the colours.
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Cell;
using platform::simulated::Operation;
using testing::ElementsAre;

constexpr platform::Word Painted = 0x1E;  // yellow on blue
constexpr platform::Word Stale = 0x4F;    // what the screen held before

// The calls that clear a row: for each run, its characters and then its attributes.
std::vector<std::string> RowClearing(int row, const std::vector<int>& runs) {
  std::vector<std::string> calls;
  int column = 0;
  for (const int run : runs) {
    const std::string at =
        std::to_string(run) + ", " + std::to_string(column) + ", " + std::to_string(row);
    calls.push_back("WriteConsoleOutputCharacterA(output, " + at + ", \"" +
                    std::string(static_cast<std::size_t>(run), ' ') + "\")");
    calls.push_back("WriteConsoleOutputAttribute(output, " + at + ")");
    column += run;
  }
  return calls;
}

std::vector<std::string> Clearing(int rows, const std::vector<int>& runs) {
  std::vector<std::string> calls{"GetConsoleScreenBufferInfo(output)"};
  for (int row = 0; row < rows; ++row) {
    for (std::string& call : RowClearing(row, runs)) {
      calls.push_back(std::move(call));
    }
  }
  calls.push_back("SetConsoleCursorPosition(output, 0, 0)");
  return calls;
}

// How many cells, of the columns from first up to the buffer's width, hold cell.
int CellsLike(const Cell& cell, int first, int columns, int rows) {
  int alike = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = first; column < columns; ++column) {
      alike += platform::simulated::CellAt(column, row) == cell ? 1 : 0;
    }
  }
  return alike;
}

class ClearScreenTest : public ConsoleTest {
 protected:
  void Prepare(int columns, int rows, int windowRows) {
    platform::simulated::SetBufferSize(columns, rows, windowRows);
    platform::simulated::FillScreen('x', Stale);
    SetColors(Painted);
    MoveCursor(3, 7);
    platform::simulated::ForgetCalls();
  }
};

// All rows of the buffer, not the window's 25, row 0 first, characters before
// attributes in each.
TEST_F(ClearScreenTest, BlanksEveryRowOfTheBufferAndPutsTheCursorHome) {
  Prepare(80, 300, 25);
  ClearScreen();
  EXPECT_EQ(DescribedCalls(), Clearing(300, {80}));
  EXPECT_EQ(CellsLike({' ', Painted}, 0, 80, 300), 80 * 300);
  EXPECT_EQ(platform::simulated::CursorPosition().X, 0);
  EXPECT_EQ(platform::simulated::CursorPosition().Y, 0);
  EXPECT_EQ(platform::simulated::CurrentAttribute(), Painted);
}

struct WidthCase {
  int columns;
  std::vector<int> runs;
};

void PrintTo(const WidthCase& width, std::ostream* out) {
  *out << width.columns << " columns";
}

class ClearScreenWidthTest : public ClearScreenTest,
                             public testing::WithParamInterface<WidthCase> {};

// A row wider than 512 cells is written in runs of 512 and what is left; every
// column is blanked.
TEST_P(ClearScreenWidthTest, BlanksEveryColumnInRunsOfAtMost512) {
  const int columns = GetParam().columns;
  Prepare(columns, 3, 3);
  ClearScreen();
  EXPECT_EQ(DescribedCalls(), Clearing(3, GetParam().runs));
  EXPECT_EQ(CellsLike({' ', Painted}, 0, columns, 3), columns * 3);
}

INSTANTIATE_TEST_SUITE_P(Widths, ClearScreenWidthTest,
                         testing::Values(WidthCase{1, {1}}, WidthCase{511, {511}},
                                         WidthCase{512, {512}}, WidthCase{513, {512, 1}},
                                         WidthCase{600, {512, 88}},
                                         WidthCase{1100, {512, 512, 76}}));

// Each call sets up its rows afresh: a narrow clear after a wide one writes only
// its own width, and a second clear starts at row 0 again.
TEST_F(ClearScreenTest, BehavesAlikeWhateverCameBefore) {
  Prepare(600, 4, 4);
  ClearScreen();
  platform::simulated::SetBufferSize(40, 5, 5);
  platform::simulated::FillScreen('x', Stale);
  SetColors(0x70);
  platform::simulated::ForgetCalls();
  ClearScreen();
  ClearScreen();
  std::vector<std::string> twice = Clearing(5, {40});
  const std::vector<std::string> once = twice;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(DescribedCalls(), twice);
  EXPECT_EQ(CellsLike({' ', 0x70}, 0, 40, 5), 40 * 5);
}

TEST_F(ConsoleTest, GetBufferSizeIsTheBuffersNotTheWindows) {
  platform::simulated::SetBufferSize(120, 300, 30);
  const BufferSize size = GetBufferSize();
  EXPECT_EQ(size.columns, 120);
  EXPECT_EQ(size.rows, 300);
  EXPECT_THAT(DescribedCalls(), ElementsAre("GetConsoleScreenBufferInfo(output)"));
}

struct CursorCase {
  std::uint8_t row;
  std::uint8_t column;
  platform::Coord expected;  // where the cursor ends
};

class MoveCursorTest : public ConsoleTest, public testing::WithParamInterface<CursorCase> {};

// A place outside the buffer is refused by the console; the cursor stays. The text
// written before the move reaches the console first, where the cursor was.
TEST_P(MoveCursorTest, PlacesTheCursorByRowAndColumn) {
  platform::simulated::SetBufferSize(80, 200, 25);
  PutText("abc");
  const CursorCase& place = GetParam();
  MoveCursor(place.row, place.column);
  EXPECT_THAT(DescribedCalls(),
              ElementsAre(ConsoleWriteOf("abc"), "SetConsoleCursorPosition(output, " +
                                                     std::to_string(place.column) + ", " +
                                                     std::to_string(place.row) + ")"));
  EXPECT_EQ(platform::simulated::CursorPosition().X, place.expected.X);
  EXPECT_EQ(platform::simulated::CursorPosition().Y, place.expected.Y);
}

INSTANTIATE_TEST_SUITE_P(Places, MoveCursorTest,
                         testing::Values(CursorCase{5, 10, {10, 5}}, CursorCase{0, 0, {0, 0}},
                                         CursorCase{199, 79, {79, 199}}, CursorCase{255, 0, {3, 0}},
                                         CursorCase{0, 80, {3, 0}}, CursorCase{255, 255, {3, 0}}));

// The word goes through whole, flags beyond the two colours included, and colours
// what is written after it.
TEST_F(ConsoleTest, SetColorsColoursLaterOutputAndGetColorsReturnsTheWord) {
  for (const platform::Word attribute : {0x1E, 0x07, 0xC0F3, 0x0000}) {
    SetColors(attribute);
    EXPECT_EQ(GetColors(), attribute);
  }
  SetColors(Painted);
  PutText("hi");
  FlushOutput();
  EXPECT_EQ(platform::simulated::CellAt(0, 0), (Cell{'h', Painted}));
  EXPECT_EQ(platform::simulated::CellAt(1, 0), (Cell{'i', Painted}));
  EXPECT_EQ(platform::simulated::CellAt(2, 0), (Cell{' ', 0x07}));
  EXPECT_EQ(platform::simulated::CallsOf(Operation::SetConsoleTextAttribute).size(), 5u);
}

// Standard output that is no console gives a zeroed buffer record: nothing to clear,
// a size of 0 x 0, colours 0.
TEST(RedirectedOutput, GivesTheScreenRoutinesAZeroedBufferRecord) {
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    platform::simulated::FillScreen('x', Stale);
    ClearScreen();
    const BufferSize size = GetBufferSize();
    EXPECT_EQ(size.columns, 0);
    EXPECT_EQ(size.rows, 0);
    EXPECT_EQ(GetColors(), 0);
    EXPECT_TRUE(platform::simulated::CallsOf(Operation::WriteConsoleOutputCharacterA).empty());
    EXPECT_TRUE(platform::simulated::CallsOf(Operation::WriteConsoleOutputAttribute).empty());
    EXPECT_EQ(platform::simulated::FileOutput(), "");
    EXPECT_EQ(platform::simulated::CellAt(0, 0), (Cell{'x', Stale}));
  });
}

}  // namespace
