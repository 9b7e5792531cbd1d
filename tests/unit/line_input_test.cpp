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

// ----- More than one line in one read ------------------------------------------

// A console read delivers all that the console holds up to the Enter that ended it:
// with a Ctrl+J in a line, or lines typed under Wine before the program first read,
// that is more than one line, a line feed after each.
struct ReadStep {
  std::uint32_t size;
  std::string text;
  std::vector<platform::Dword> asked;  // what the console reads of this GetLine asked for
  bool ended = false;                  // IsEndOfInput after it
};

struct KeptCase {
  const char* name;
  std::vector<std::string> typed;  // each a line typed with Enter
  bool lastUnfinished;             // the last is typed without Enter, and the input ends
  std::vector<ReadStep> reads;
};

void PrintTo(const KeptCase& kept, std::ostream* out) {
  *out << kept.name;
}

// count reads of one character, as the drop of a long line's rest makes them.
std::vector<platform::Dword> ThenKeyByKey(std::vector<platform::Dword> asked, std::size_t count) {
  asked.insert(asked.end(), count, 1);
  return asked;
}

class KeptLinesTest : public ConsoleTest, public testing::WithParamInterface<KeptCase> {};

// Each line feed ends one line, wherever it stands in what a read delivered; the bytes
// after it are the next line reads', in order, and the console is read again only for
// a line that goes on there.
TEST_P(KeptLinesTest, EachLineFeedEndsOneLineRead) {
  const KeptCase& kept = GetParam();
  for (std::size_t index = 0; index < kept.typed.size(); ++index) {
    if (kept.lastUnfinished && index + 1 == kept.typed.size()) {
      platform::simulated::TypeUnfinishedLine(kept.typed[index]);
    } else {
      platform::simulated::TypeLine(kept.typed[index]);
    }
  }
  std::vector<char> buffer(10000);
  for (std::size_t index = 0; index < kept.reads.size(); ++index) {
    const ReadStep& read = kept.reads[index];
    SCOPED_TRACE("read " + std::to_string(index + 1));
    platform::simulated::ForgetCalls();
    EXPECT_EQ(TextOf(buffer.data(), GetLine(buffer.data(), read.size)), read.text);
    std::vector<platform::Dword> asked;
    for (const platform::simulated::Call& call :
         platform::simulated::CallsOf(Operation::ReadConsoleA)) {
      asked.push_back(static_cast<platform::Dword>(call.numbers[0]));
    }
    EXPECT_EQ(asked, read.asked);
    EXPECT_EQ(IsEndOfInput(), read.ended);
    EXPECT_EQ(platform::simulated::ConsoleInputMode(), FreshInputMode);
  }
  // Nothing is left over: the next read finds the end of the input.
  EXPECT_EQ(GetLine(buffer.data(), 80), 0u);
  EXPECT_TRUE(IsEndOfInput());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, KeptLinesTest,
    testing::Values(
        KeptCase{"TwoLines", {"one\ntwo"}, false, {{80, "one", {80}}, {80, "two", {}}}},
        KeptCase{"ThreeLinesTypedAhead",
                 {"one\ntwo\nquit"},
                 false,
                 {{80, "one", {80}}, {80, "two", {}}, {80, "quit", {}}}},
        // A line with CR LF after one with a line feed alone, and after one with CR LF.
        KeptCase{"ReturnAndLineFeedLines",
                 {"one\r\ntwo\nthree"},
                 false,
                 {{80, "one", {80}}, {80, "two", {}}, {80, "three", {}}}},
        KeptCase{"LineFeedFirst", {"\nabc"}, false, {{80, "", {80}}, {80, "abc", {}}}},
        KeptCase{"EmptyLines", {"\n\n"}, false, {{80, "", {80}}, {80, "", {}}, {80, "", {}}}},
        // The kept lines come before the next line typed.
        KeptCase{"ThenTheNextTypedLine",
                 {"ab\ncd", "next"},
                 false,
                 {{80, "ab", {80}}, {80, "cd", {}}, {80, "next", {80}}}},
        // The first piece is too long: its rest is dropped up to its line feed, and the
        // next line is the next read's.
        KeptCase{"OverlongFirstPiece",
                 {Repeated(15) + "\nshort"},
                 false,
                 {{10, Repeated(9), ThenKeyByKey({10}, 6)}, {10, "short", {10}}}},
        // A line that begins among the kept bytes and goes on in the console.
        KeptCase{"LineGoesOnInTheConsole",
                 {"ab\n" + Repeated(12) + "\nend"},
                 false,
                 {{10, "ab", {10}}, {10, Repeated(9), {3, 1, 1, 1}}, {10, "end", {10}}}},
        KeptCase{"KeptLineLongerThanTheNextBuffer",
                 {"one\n" + Repeated(20) + "\nlast"},
                 false,
                 {{80, "one", {80}}, {10, Repeated(9), {}}, {80, "last", {}}}},
        // Kept bytes that end just before the line feed: only the line feed is left.
        KeptCase{"KeptLineFillsTheBufferToItsReturn",
                 {"one\n" + Repeated(9)},
                 false,
                 {{80, "one", {80}}, {10, Repeated(9), {}}}},
        // A last line without Enter among the kept bytes is a line of its own.
        KeptCase{"KeptLineWithoutEnter", {"one\ntwo"}, true, {{80, "one", {80}}, {80, "two", {}}}},
        // A kept line that begins with Ctrl+Z is the end of the typed input too.
        KeptCase{"EndOfInputAmongThem",
                 {"one\n\x1A\ntwo"},
                 false,
                 {{80, "one", {80}}, {80, "", {}, true}, {80, "two", {}}}},
        // No read asks for more than can be kept of it: a longer line is read in pieces
        // into the rest of the buffer.
        KeptCase{"LineLongerThanTheReadLimit",
                 {Repeated(5000) + "\nx"},
                 false,
                 {{10000, Repeated(5000), {4096, 4096}}, {80, "x", {}}}},
        KeptCase{
            "CutAtTheBufferPastTheReadLimit",
            {Repeated(6000), "next"},
            false,
            {{5000, Repeated(4999), ThenKeyByKey({4096, 5000 - 4096}, 1002)}, {80, "next", {80}}}}),
    [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

// The kept lines are line input that the console has handed over: key polls, which
// read its input events, leave them to the next line read, and DiscardKeys drops them
// with everything else pending.
TEST_F(ConsoleTest, KeptLinesStayForLineReadsAcrossAKeyPoll) {
  platform::simulated::TypeLine("one\ntwo");
  char buffer[80];
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "one");
  platform::simulated::QueueKey('K', 0x25, 'k');
  const KeyPoll poll = PollKey();
  ASSERT_TRUE(poll.available);
  EXPECT_EQ(poll.key.character, 'k');
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "two");
}

TEST_F(ConsoleTest, DiscardKeysDropsKeptLines) {
  platform::simulated::TypeLine("one\ntwo");
  char buffer[80];
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "one");
  DiscardKeys();
  platform::simulated::TypeLine("next");
  EXPECT_EQ(TextOf(buffer, GetLine(buffer, 80)), "next");
}

// The numeric reads take their lines from the kept bytes as GetLine does.
TEST_F(ConsoleTest, NumericReadsTakeKeptLinesInTurn) {
  platform::simulated::TypeLine("12\n-7\nff");
  EXPECT_EQ(GetUnsigned(), (UnsignedResult{12, false}));
  EXPECT_EQ(GetSigned(), (SignedResult{-7, false}));
  EXPECT_EQ(GetHex(), (UnsignedResult{255, false}));
  EXPECT_THAT(platform::simulated::CallsOf(Operation::ReadConsoleA), testing::SizeIs(1));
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
