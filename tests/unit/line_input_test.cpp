// GetLine on the console's line mode, and on standard input redirected to a file or
// a pipe.
#include <algorithm>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

constexpr platform::Dword FreshInputMode = 0x1F7;

// The text that GetLine left: count bytes, then the terminator.
std::string TextOf(const char* buffer, std::uint32_t count) {
  EXPECT_EQ(buffer[count], '\0') << "no terminator after the text";
  return std::string(buffer, count);
}

// The reads of one character after the line's own read.
std::size_t KeyByKeyReads() {
  const std::vector<platform::simulated::Call> reads =
      platform::simulated::CallsOf(Operation::ReadConsoleA);
  return static_cast<std::size_t>(
      std::count_if(reads.begin() + (reads.empty() ? 0 : 1), reads.end(),
                    [](const platform::simulated::Call& call) { return call.numbers[0] == 1; }));
}

struct LineCase {
  const char* name;
  std::uint32_t size;
  std::string typed;
  std::string text;     // what GetLine leaves
  std::size_t dropped;  // keys read and dropped one by one
};

void PrintTo(const LineCase& line, std::ostream* out) {
  *out << line.name;
}

class GetLineTest : public ConsoleTest, public testing::WithParamInterface<LineCase> {};

TEST_P(GetLineTest, KeepsWhatFitsAndTheNextReadGetsTheNextLine) {
  const LineCase& line = GetParam();
  platform::simulated::TypeLine(line.typed);
  platform::simulated::TypeLine("next");
  char buffer[400];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  const std::uint32_t count = GetLine(buffer, line.size);
  EXPECT_EQ(TextOf(buffer, count), line.text);
  EXPECT_EQ(KeyByKeyReads(), line.dropped);
  EXPECT_EQ(platform::simulated::ConsoleInputMode(), FreshInputMode);
  EXPECT_EQ(platform::simulated::PendingTypedInput(), "next\r\n");
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "next");
}

const std::string Digits = "0123456789";

std::string Repeated(std::size_t length) {
  std::string text;
  while (text.size() < length) {
    text += Digits;
  }
  return text.substr(0, length);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GetLineTest,
    testing::Values(LineCase{"EnterAlone", 80, "", "", 0}, LineCase{"Short", 80, "42", "42", 0},
                    LineCase{"Of78", 80, Repeated(78), Repeated(78), 0},
                    // The read brings 79 characters and the CR; only the LF is left.
                    LineCase{"Of79", 80, Repeated(79), Repeated(79), 1},
                    LineCase{"Of80", 80, Repeated(80), Repeated(79), 2},
                    LineCase{"Of300", 80, Repeated(300), Repeated(79), 220 + 2},
                    // Nothing before a line feed is lost, wherever it stands.
                    LineCase{"LineFeedFirst", 80, "\nabc", "", 0},
                    LineCase{"LineFeedInside", 80, "ab\ncd", "ab", 0},
                    LineCase{"EveryByteValue", 80, std::string("a\0b\x01\xFF", 5),
                             std::string("a\0b\x01\xFF", 5), 0},
                    LineCase{"SizeOneKeepsNothing", 1, "abc", "", 4},
                    LineCase{"SizeOneEnterAlone", 1, "", "", 1},
                    LineCase{"SizeTwoEnterAlone", 2, "", "", 0},
                    LineCase{"SizeTwoOneCharacter", 2, "a", "a", 1},
                    LineCase{"SizeTwoTwoCharacters", 2, "ab", "a", 2}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(ConsoleTest, GetLineDropsTheRestOfALongLineWithTheModeOffAndPutsTheModeBack) {
  platform::simulated::SetConsoleInputMode(platform::ENABLE_LINE_INPUT |
                                           platform::ENABLE_ECHO_INPUT);
  platform::simulated::TypeLine(Repeated(81));
  char buffer[80];
  EXPECT_EQ(GetLine(buffer, 80), 79u);
  EXPECT_THAT(DescribedCalls(), ElementsAre("ReadConsoleA(input, 80)", "GetConsoleMode(input)",
                                            "SetConsoleMode(input, 0)", "ReadConsoleA(input, 1)",
                                            "ReadConsoleA(input, 1)", "ReadConsoleA(input, 1)",
                                            "SetConsoleMode(input, 6)"));
  EXPECT_EQ(platform::simulated::ConsoleInputMode(), 6u);
}

TEST_F(ConsoleTest, GetLineOfAReadThatDeliversNothingLeavesTheBufferAsItWas) {
  char buffer[8] = "abcdefg";
  EXPECT_EQ(GetLine(buffer, 8), 0u);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_THAT(DescribedCalls(), ElementsAre("ReadConsoleA(input, 8)"));
}

TEST_F(ConsoleTest, GetLineOfSizeZeroNeitherReadsNorWrites) {
  platform::simulated::TypeLine("abc");
  char buffer[4] = "xyz";
  EXPECT_EQ(GetLine(buffer, 0), 0u);
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_THAT(DescribedCalls(), testing::IsEmpty());
  EXPECT_EQ(platform::simulated::PendingTypedInput(), "abc\r\n");
}

// A console whose input ends after a text without Enter delivers the text alone.
TEST_F(ConsoleTest, GetLineKeepsAllOfALineThatEndedWithoutEnter) {
  platform::simulated::TypeUnfinishedLine("abc");
  char buffer[80];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "abc");
  EXPECT_THAT(DescribedCalls(), ElementsAre("ReadConsoleA(input, 80)"));
}

// Dropping the rest of a long line stops when the console has no more to give,
// rather than reading for ever.
TEST_F(ConsoleTest, GetLineStopsDroppingWhenTheConsoleInputEnds) {
  platform::simulated::TypeUnfinishedLine(Repeated(100));
  char buffer[80];
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), Repeated(79));
  EXPECT_EQ(KeyByKeyReads(), 20u + 1);  // the rest, then the read that found nothing
  EXPECT_EQ(platform::simulated::ConsoleInputMode(), FreshInputMode);
}

// ----- Redirected standard input ---------------------------------------------

struct RedirectedCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

void PrintTo(const RedirectedCase& input, std::ostream* out) {
  *out << input.name;
}

class RedirectedLineTest : public testing::TestWithParam<RedirectedCase> {};

// After the last line, a read returns 0 and leaves the buffer as it was.
TEST_P(RedirectedLineTest, ReadsEachLineThenNothingAtTheEnd) {
  InFreshProcess([] {
    platform::simulated::SetStandardInputBytes(GetParam().input);
    char buffer[80];
    for (const std::string& line : GetParam().lines) {
      EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), line);
    }
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(GetLine(buffer, 80), 0u);
    EXPECT_EQ(GetLine(buffer, 80), 0u);
    EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 'x'), 80);
    EXPECT_TRUE(platform::simulated::CallsOf(Operation::ReadConsoleA).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RedirectedLineTest,
    testing::Values(
        RedirectedCase{"Empty", "", {}}, RedirectedCase{"LineFeeds", "one\ntwo\n", {"one", "two"}},
        RedirectedCase{"ReturnsAndLineFeeds", "one\r\ntwo\r\n", {"one", "two"}},
        RedirectedCase{"LastLineWithoutEnd", "one\ntwo", {"one", "two"}},
        RedirectedCase{"EmptyLines", "\n\r\n\n", {"", "", ""}},
        // Only the CR just before a line feed belongs to the line end.
        RedirectedCase{"OtherReturnsStay", "a\rb\r\r\n\r", {"a\rb\r", "\r"}},
        RedirectedCase{
            "EveryByteValue", std::string("a\0b\x01\xFF\n", 6), {std::string("a\0b\x01\xFF", 5)}},
        RedirectedCase{"LongLines",
                       Repeated(78) + "\r\n" + Repeated(79) + "\r\n" + Repeated(80) + "\r\n" +
                           Repeated(300) + "\nnext\n",
                       {Repeated(78), Repeated(79), Repeated(79), Repeated(79), "next"}},
        // The first CR is the 79th character; the second, dropped with the rest, is
        // not the line's end.
        RedirectedCase{"ReturnAtTheEdge", Repeated(78) + "\r\r\n", {Repeated(78) + "\r"}}),
    [](const testing::TestParamInfo<RedirectedCase>& info) { return info.param.name; });

// Lines are read a block at a time, not a byte at a time, and a line end split
// between two blocks is still one line end.
TEST(RedirectedInput, IsReadAheadInBlocksAcrossWhichLinesStayWhole) {
  InFreshProcess([] {
    std::vector<std::string> lines;
    std::string input;
    auto add = [&](std::size_t length) {
      lines.push_back(Repeated(length));
      input += lines.back() + "\r\n";
    };
    while (input.size() + 72 < 4095) {
      add(30 + lines.size() % 40);
    }
    // This line's CR is the last byte of the first block and its LF the first of the
    // second.
    add(4095 - input.size());
    ASSERT_EQ(input.substr(4095, 2), "\r\n");
    while (input.size() < 3 * 4096 + 100) {
      add(lines.size() % 79);
    }
    platform::simulated::SetStandardInputBytes(input);
    char buffer[80];
    for (const std::string& line : lines) {
      ASSERT_EQ(TextOf(buffer, GetLine(buffer, 80)), line);
    }
    EXPECT_EQ(GetLine(buffer, 80), 0u);
    const std::size_t blocks = (input.size() + 4095) / 4096;
    EXPECT_EQ(platform::simulated::CallsOf(Operation::ReadFile).size(), blocks + 1);  // and the end
  });
}

TEST(RedirectedInput, GivesASizeOfOneAnEmptyTextAndDropsTheLine) {
  InFreshProcess([] {
    platform::simulated::SetStandardInputBytes("abc\nxy\n");
    char buffer[80];
    EXPECT_EQ(TextOf(buffer, GetLine(buffer, 1)), "");
    EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "xy");
  });
}

TEST(RedirectedInput, FromAPipeEndsWhenTheWriterHasGoneAndThePipeIsEmpty) {
  InFreshProcess([] {
    platform::simulated::SetStandardInputPipe("one\ntw");
    platform::simulated::CloseStandardInputPipe();
    char buffer[80] = "untouched";
    EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "one");
    EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "tw");
    std::copy_n("untouched", 10, buffer);
    EXPECT_EQ(GetLine(buffer, 80), 0u);
    EXPECT_STREQ(buffer, "untouched");
  });
}

}  // namespace
