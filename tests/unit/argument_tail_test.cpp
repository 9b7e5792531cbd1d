// The command-line tail: where the program name ends, what is copied, and a
// destination that is never written past.
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

constexpr char Untouched = '#';
constexpr std::size_t GuardBytes = 16;

struct Outcome {
  std::string tail;
  ArgumentTail flags;
  std::string beyond;  // the destination's bytes after size, which must stay as they were
};

// Runs GetArgumentTail over the command line with a destination of size bytes that is
// followed by guard bytes.
Outcome TailOf(const std::string& commandLine, std::uint32_t size) {
  platform::simulated::SetCommandLine(commandLine);
  std::string destination(size + GuardBytes, Untouched);
  const ArgumentTail flags = GetArgumentTail(destination.data(), size);
  const std::size_t end = destination.find('\0');
  return {end < size ? destination.substr(0, end) : "<unterminated>", flags,
          destination.substr(size)};
}

struct TailCase {
  const char* name;
  std::string commandLine;
  const char* tail;
  bool noTail;
};

class TailTest : public ConsoleTest, public testing::WithParamInterface<TailCase> {};

TEST_P(TailTest, CopiesWhatFollowsTheProgramName) {
  const Outcome outcome = TailOf(GetParam().commandLine, 256);
  EXPECT_EQ(outcome.tail, GetParam().tail);
  EXPECT_EQ(outcome.flags.noTail, GetParam().noTail);
  EXPECT_FALSE(outcome.flags.truncated);
  EXPECT_EQ(outcome.beyond, std::string(GuardBytes, Untouched));
  EXPECT_THAT(platform::simulated::OperationsCalled(), ElementsAre(Operation::GetCommandLineA));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, TailTest,
    testing::Values(
        // A quoted name keeps the blank after it; an unquoted one loses its one blank.
        TailCase{"QuotedName", R"("C:\Tools\prog.exe" one two)", " one two", false},
        TailCase{"UnquotedName", R"(prog.exe one two)", "one two", false},
        TailCase{"UnquotedNameTwoBlanks", "prog.exe  one", " one", false},
        TailCase{"QuotedNameAlone", R"("C:\Tools\prog.exe")", "", true},
        TailCase{"UnquotedNameAlone", "prog.exe", "", true},
        TailCase{"UnquotedNameAndOneBlank", "prog.exe ", "", true},
        TailCase{"QuotedNameAndOneBlank", R"("prog.exe" )", " ", false},
        // Only a blank separates: a tab belongs to the name.
        TailCase{"TabAfterName", "prog.exe\tone", "", true},
        TailCase{"TabThenBlank", "prog.exe\t one", "one", false},
        TailCase{"TabInQuotedName", "\"my\tprog.exe\" one", " one", false},
        // A quote in the name ends it at its closing partner, whatever follows.
        TailCase{"QuotedFolderPart", R"(C:\"Program Files"\prog.exe one)", R"(\prog.exe one)",
                 false},
        TailCase{"TextRightAfterQuotedName", R"("prog.exe"x y)", "x y", false},
        TailCase{"EmptyQuotedName", R"("" one)", " one", false},
        TailCase{"TrailingBlanksKept", "prog.exe one two   ", "one two   ", false},
        TailCase{"QuotesInTheTailKept", R"(prog.exe "a b" "c)", R"("a b" "c)", false},
        TailCase{"EmptyCommandLine", "", "", true},
        // A quote left open has no partner: no tail, and nothing past the terminator is
        // looked at (the bytes there hold a quote and a tail that must not be found).
        TailCase{"UnclosedQuote", R"("C:\Tools\prog.exe one two)", "", true},
        TailCase{"UnclosedQuoteBeforeTerminator", std::string("\"prog one\0\" past", 16), "", true},
        TailCase{"BlankBeforeTerminator", std::string("prog\0 past", 10), "", true}),
    [](const testing::TestParamInfo<TailCase>& info) { return info.param.name; });

struct SizeCase {
  std::uint32_t size;
  const char* tail;
  bool truncated;
};

class DestinationSizeTest : public ConsoleTest, public testing::WithParamInterface<SizeCase> {};

// The tail "abcdef" in destinations of every interesting size.
TEST_P(DestinationSizeTest, CutsALongerTailAtSizeMinusOneAndWritesNoFurther) {
  const Outcome outcome = TailOf("prog.exe abcdef", GetParam().size);
  EXPECT_EQ(outcome.beyond, std::string(GuardBytes, Untouched));
  EXPECT_FALSE(outcome.flags.noTail);
  EXPECT_EQ(outcome.flags.truncated, GetParam().truncated);
  if (GetParam().size != 0) {
    EXPECT_EQ(outcome.tail, GetParam().tail);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DestinationSizeTest,
                         testing::Values(SizeCase{0, "", true}, SizeCase{1, "", true},
                                         SizeCase{2, "a", true}, SizeCase{6, "abcde", true},
                                         SizeCase{7, "abcdef", false},
                                         SizeCase{8, "abcdef", false}));

TEST_F(ConsoleTest, NoTailInADestinationOfSizeZeroWritesNothing) {
  const Outcome outcome = TailOf("prog.exe", 0);
  EXPECT_TRUE(outcome.flags.noTail);
  EXPECT_FALSE(outcome.flags.truncated);
  EXPECT_EQ(outcome.beyond, std::string(GuardBytes, Untouched));
}

TEST_F(ConsoleTest, GetArgumentTailOverwritesAnEarlierTail) {
  std::string destination(32, Untouched);
  platform::simulated::SetCommandLine("prog.exe a long first tail");
  GetArgumentTail(destination.data(), 32);
  platform::simulated::SetCommandLine("prog.exe");
  EXPECT_TRUE(GetArgumentTail(destination.data(), 32).noTail);
  EXPECT_EQ(destination[0], '\0');
  platform::simulated::SetCommandLine("prog.exe xy");
  EXPECT_FALSE(GetArgumentTail(destination.data(), 32).noTail);
  EXPECT_STREQ(destination.c_str(), "xy");
}

}  // namespace
