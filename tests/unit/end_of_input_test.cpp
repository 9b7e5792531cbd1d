// The end of the input, as the reads find it and IsEndOfInput tells it: redirected input
// at its end, a console read that delivers nothing, a console whose input operations
// fail.
#include "tests/unit/console_test.hpp"

namespace {

namespace simulated = platform::simulated;

// The input mode of a fresh console: line input, echo, processing and more.
constexpr platform::Dword FreshInputMode = 0x1F7;

struct EndCase {
  const char* name;
  void (*prepare)();
  // Whether the key reads find the end too; a live console with no key pending is no
  // end, and its key wait would wait.
  bool keysEnd;
};

void PrintTo(const EndCase& end, std::ostream* out) {
  *out << end.name;
}

const EndCase EndCases[] = {
    {"RedirectedFileAtItsEnd", [] { simulated::SetStandardInputBytes(""); }, true},
    {"PipeWhoseWriterHasGone",
     [] {
       simulated::SetStandardInputPipe("");
       simulated::CloseStandardInputPipe();
     },
     true},
    {"ConsoleThatDeliversNothing", [] {}, false},
    // A console whose input has ended, as a terminal that has hung up.
    {"ConsoleThatHasEnded", [] { simulated::EndConsoleInput(); }, true},
    // Set up as a console, which then fails every input operation.
    {"ConsoleWhoseInputFails",
     [] {
       PutText("");
       simulated::SetStandardInput(simulated::Stream::File);
     },
     true},
};

class EndOfInputTest : public testing::TestWithParam<EndCase> {};

// Each read at the end gives nothing, and no number: the numeric reads set their error
// indicator and write no message, so that a reading loop can stop.
TEST_P(EndOfInputTest, EveryReadFindsItAndSaysSo) {
  InFreshProcess([] {
    GetParam().prepare();
    char buffer[8] = "abcdefg";
    EXPECT_EQ(GetLine(buffer, 8), 0u);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetUnsigned(), (UnsignedResult{0, true}));
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetSigned(), (SignedResult{0, true}));
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetHex(), (UnsignedResult{0, true}));
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetUnsigned64(), (Unsigned64Result{0, true}));
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetSigned64(), (Signed64Result{0, true}));
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetHex64(), (Unsigned64Result{0, true}));
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_FALSE(PollKey().available);
    EXPECT_EQ(IsEndOfInput(), GetParam().keysEnd);
    if (GetParam().keysEnd) {
      const KeyChar key = GetKeyChar();
      EXPECT_EQ(key.character, 0);
      EXPECT_EQ(key.scanCode, 0);
      EXPECT_TRUE(IsEndOfInput());
    }
    EXPECT_EQ(simulated::ConsoleOutput() + simulated::FileOutput(), "");
  });
}

INSTANTIATE_TEST_SUITE_P(Inputs, EndOfInputTest, testing::ValuesIn(EndCases),
                         [](const testing::TestParamInfo<EndCase>& info) {
                           return info.param.name;
                         });

// The values up to the end, each line's in its turn, and nothing else: not the last
// line without a line end, not the blank line, not the message of a bad line.
TEST(EndOfInput, EndsAReadingLoopAfterTheLastValue) {
  InFreshProcess([] {
    simulated::SetStandardInputBytes("3\n\nx\n-5");
    std::vector<SignedResult> results;
    // Bounded, so that a loop that never ends fails rather than hangs.
    for (SignedResult result = GetSigned(); !IsEndOfInput() && results.size() < 8;
         result = GetSigned()) {
      results.push_back(result);
    }
    EXPECT_EQ(results, (std::vector<SignedResult>{{3, false}, {0, false}, {0, true}, {-5, false}}));
    EXPECT_EQ(simulated::ConsoleOutput(), " <invalid integer>\r\n");
  });
}

// Not the end for good: a console read that delivers something after one that found
// the end, and a pipe that is only empty for now, are no end.
TEST_F(ConsoleTest, IsEndOfInputIsFalseAgainOnceAReadDeliversSomething) {
  EXPECT_EQ(GetSigned(), (SignedResult{0, true}));
  EXPECT_TRUE(IsEndOfInput());
  simulated::TypeLine("12");
  EXPECT_EQ(GetSigned(), (SignedResult{12, false}));
  EXPECT_FALSE(IsEndOfInput());
  EXPECT_EQ(GetUnsigned(), (UnsignedResult{0, true}));
  EXPECT_TRUE(IsEndOfInput());
  simulated::QueueKey(platform::VK_ESCAPE, ScanEscape, 27);
  EXPECT_EQ(GetKeyChar().scanCode, ScanEscape);
  EXPECT_FALSE(IsEndOfInput());
}

// A console line that begins with Ctrl+Z ends the typed input, whatever follows on the
// line; its rest is dropped, as a long line's is, and the buffer holds an empty text. A
// Ctrl+Z anywhere else is a character of the line.
struct CtrlZCase {
  const char* name;
  std::string line;
  std::uint32_t size;
};

void PrintTo(const CtrlZCase& line, std::ostream* out) {
  *out << line.name;
}

const std::string CtrlZ = "\x1A";

const CtrlZCase CtrlZCases[] = {
    {"Alone", CtrlZ, 8},
    {"BeforeText", CtrlZ + "abc", 8},
    {"FillingTheBuffer", CtrlZ + "abcdef", 8},
    {"LongerThanTheBuffer", CtrlZ + std::string(100, 'z'), 8},
    {"ForABufferOfOne", CtrlZ, 1},
};

class CtrlZLineTest : public ConsoleTest, public testing::WithParamInterface<CtrlZCase> {};

TEST_P(CtrlZLineTest, EndsTheTypedInputAndTheNextLineIsReadAfterIt) {
  simulated::TypeLine(GetParam().line);
  simulated::TypeLine("next");
  char buffer[8] = "abcdefg";
  EXPECT_EQ(GetLine(buffer, GetParam().size), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(IsEndOfInput());
  EXPECT_EQ(simulated::PendingTypedInput(), "next\r\n");
  EXPECT_EQ(simulated::ConsoleInputMode(), FreshInputMode);
  EXPECT_EQ(GetLine(buffer, 8), 4u);
  EXPECT_STREQ(buffer, "next");
  EXPECT_FALSE(IsEndOfInput());
}

INSTANTIATE_TEST_SUITE_P(Lines, CtrlZLineTest, testing::ValuesIn(CtrlZCases),
                         [](const testing::TestParamInfo<CtrlZCase>& info) {
                           return info.param.name;
                         });

// A reading loop that stops on the end of the input stops on the Ctrl+Z line, and each
// numeric read of such a line sets its error without a message.
TEST_F(ConsoleTest, ACtrlZLineEndsAReadingLoopOfNumbers) {
  for (const std::string& line :
       {std::string("3"), std::string("-5"), CtrlZ, CtrlZ, CtrlZ, CtrlZ, CtrlZ, CtrlZ, CtrlZ}) {
    simulated::TypeLine(line);
  }
  std::vector<SignedResult> results;
  for (SignedResult result = GetSigned(); !IsEndOfInput() && results.size() < 8;
       result = GetSigned()) {
    results.push_back(result);
  }
  EXPECT_EQ(results, (std::vector<SignedResult>{{3, false}, {-5, false}}));
  EXPECT_EQ(GetUnsigned(), (UnsignedResult{0, true}));
  EXPECT_EQ(GetSigned(), (SignedResult{0, true}));
  EXPECT_EQ(GetHex(), (UnsignedResult{0, true}));
  EXPECT_EQ(GetUnsigned64(), (Unsigned64Result{0, true}));
  EXPECT_EQ(GetSigned64(), (Signed64Result{0, true}));
  EXPECT_EQ(GetHex64(), (Unsigned64Result{0, true}));
  EXPECT_TRUE(IsEndOfInput());
  EXPECT_EQ(simulated::ConsoleOutput(), "");
}

TEST_F(ConsoleTest, ACtrlZAfterTheStartOfALineIsACharacterOfIt) {
  simulated::TypeLine("a" + CtrlZ + "b");
  simulated::TypeLine(" " + CtrlZ);
  char buffer[8];
  EXPECT_EQ(GetLine(buffer, 8), 3u);
  EXPECT_EQ(std::string(buffer), "a" + CtrlZ + "b");
  EXPECT_FALSE(IsEndOfInput());
  EXPECT_EQ(GetLine(buffer, 8), 2u);
  EXPECT_EQ(std::string(buffer), " " + CtrlZ);
  EXPECT_FALSE(IsEndOfInput());
}

TEST(EndOfInput, IsNotAPipeThatIsEmptyForNow) {
  InFreshProcess([] {
    simulated::SetStandardInputPipe("7\n");
    EXPECT_EQ(GetSigned(), (SignedResult{7, false}));
    EXPECT_FALSE(PollKey().available);
    EXPECT_FALSE(IsEndOfInput());
    simulated::WriteToStandardInputPipe("8\n");
    EXPECT_EQ(GetSigned(), (SignedResult{8, false}));
    simulated::CloseStandardInputPipe();
    EXPECT_EQ(GetSigned(), (SignedResult{0, true}));
    EXPECT_TRUE(IsEndOfInput());
  });
}

}  // namespace
