// The last-error report: the code taken first, the system's text asked for as it stands
// and released once taken, and the whole report written as one line.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

// FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
// no source, the code, the default language, no least size, no arguments.
std::string TextRequestOf(platform::Dword code) {
  // 4864 is the sum of the three flags, 256 + 512 + 4096. The described call shows six of the
  // function's seven arguments: the buffer pointer is left out, so no address has to be predicted
  // here.
  return "FormatMessageA(4864, 0, " + std::to_string(code) + ", 0, 0, 0)";
}

// The address is given in decimal, so a comparison with this string checks that the very same
// pointer is freed, not merely one with equal text.
std::string LocalFreeOf(const char* text) {
  return "LocalFree(" + std::to_string(reinterpret_cast<std::uintptr_t>(text)) + ")";
}

// ElementsAre fixes the whole sequence of calls. The code is read before anything else can replace
// it, and the text is freed only after the write that uses it.
TEST_F(ConsoleTest, ReportLastErrorWritesItsLineAndReleasesTheText) {
  platform::simulated::SetErrorText(2, "No such file.\r\n");
  platform::simulated::SetLastError(2);
  ReportLastError();
  // An ASSERT, since element 0 is read below.
  ASSERT_EQ(platform::simulated::ErrorTextsHandedOut().size(), 1u);
  EXPECT_THAT(
      DescribedCalls(),
      ElementsAre("GetLastError()", TextRequestOf(2), ConsoleWriteOf("Error 2: No such file.\r\n"),
                  LocalFreeOf(platform::simulated::ErrorTextsHandedOut()[0])));
  EXPECT_EQ(platform::simulated::ErrorTextsNotFreed(), 0u);
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct ReportCase {
  const char* name;
  platform::Dword code;
  const char* text;
  const char* output;
};

class ReportTest : public ConsoleTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, WritesTheCodeAndTheSystemsTextExactly) {
  platform::simulated::SetErrorText(GetParam().code, GetParam().text);
  platform::simulated::SetLastError(GetParam().code);
  ReportLastError();
  EXPECT_EQ(ConsoleOutputOnceWrittenOut(), GetParam().output);
  // One write means that the prefix and the text are joined before they go out, even when the text
  // has two lines.
  EXPECT_EQ(platform::simulated::CallsOf(Operation::WriteConsoleA).size(), 1u);
  EXPECT_EQ(platform::simulated::ErrorTextsNotFreed(), 0u);
}

// Codes print as unsigned decimals: 0x80070002 must give 2147942402, where a signed conversion
// would give -2147024894, and the largest code would give -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReportTest,
    testing::Values(
        ReportCase{"CodeZero", 0, "All is well.\r\n", "Error 0: All is well.\r\n"},
        ReportCase{"LargestCode", 4294967295u, "Odd.\r\n", "Error 4294967295: Odd.\r\n"},
        ReportCase{"HighBitSet", 0x80070002u, "Wrapped.\r\n", "Error 2147942402: Wrapped.\r\n"},
        // Insertion sequences stand as they are: the report has nothing to insert.
        ReportCase{"InsertionSequences", 193, "%1 is not a valid %2 program.\r\n",
                   "Error 193: %1 is not a valid %2 program.\r\n"},
        // The report adds no line end of its own.
        ReportCase{"TextWithoutLineEnd", 5, "Refused", "Error 5: Refused"},
        ReportCase{"TwoLines", 6, "First.\r\nSecond.\r\n", "Error 6: First.\r\nSecond.\r\n"}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// No text is set for 12345, so the system hands none out and there is nothing to release. The
// wording of the library's line is left open; only its prefix and its shape are checked.
TEST_F(ConsoleTest, ACodeWithoutSystemTextGetsTheLibrarysOwnLineAndFreesNothing) {
  platform::simulated::SetLastError(12345);
  ReportLastError();
  const std::vector<platform::simulated::Call> writes =
      platform::simulated::CallsOf(Operation::WriteConsoleA);
  const std::string start = "Error 12345: ";
  ASSERT_EQ(writes.size(), 1u);
  // This has to stop the test on a mismatch: the substr below throws if the write is shorter than
  // the prefix.
  ASSERT_EQ(writes[0].bytes.substr(0, start.size()), start);
  const std::string ownText = writes[0].bytes.substr(start.size());
  EXPECT_EQ(platform::simulated::ConsoleOutput(), start + ownText);
  EXPECT_GT(ownText.size(), 2u);
  EXPECT_EQ(ownText.substr(ownText.size() - 2), "\r\n");
  // The first CR or LF must be the one that starts the closing pair. For "Odd.\r\n", of size 6,
  // that is index 4.
  EXPECT_EQ(ownText.find_first_of("\r\n"), ownText.size() - 2) << "one line";
  EXPECT_TRUE(platform::simulated::CallsOf(Operation::LocalFree).empty());
  EXPECT_TRUE(platform::simulated::ErrorTextsHandedOut().empty());
}

// Four reports get three texts, as 12345 has none. Code 2 comes twice and must get a fresh text
// each time.
TEST_F(ConsoleTest, EveryReportReleasesItsOwnText) {
  platform::simulated::SetErrorText(2, "Two.\r\n");
  platform::simulated::SetErrorText(3, "Three.\r\n");
  for (const platform::Dword code : {2u, 3u, 12345u, 2u}) {
    platform::simulated::SetLastError(code);
    ReportLastError();
  }
  EXPECT_EQ(platform::simulated::ConsoleOutput(),
            "Error 2: Two.\r\nError 3: Three.\r\n" +
                platform::simulated::CallsOf(Operation::WriteConsoleA)[2].bytes +
                "Error 2: Two.\r\n");
  const std::vector<platform::simulated::Call> frees =
      platform::simulated::CallsOf(Operation::LocalFree);
  const std::vector<const char*>& handedOut = platform::simulated::ErrorTextsHandedOut();
  ASSERT_EQ(handedOut.size(), 3u);
  ASSERT_EQ(frees.size(), 3u);
  // Frees are paired with texts by position, so each text must be released in the order in which
  // it was handed out.
  for (std::size_t index = 0; index < frees.size(); ++index) {
    EXPECT_EQ(platform::simulated::Describe(frees[index]), LocalFreeOf(handedOut[index]));
  }
  EXPECT_EQ(platform::simulated::ErrorTextsNotFreed(), 0u);
}

// After a failed open the report gives the open's reason.
TEST_F(ConsoleTest, ReportsTheReasonThatAFailedOpenLeft) {
  platform::simulated::SetErrorText(2, "No such file.\r\n");
  // Cleared first, so that the 2 reported below can only come from the open.
  platform::simulated::SetLastError(0);
  EXPECT_EQ(OpenForReading("missing.txt"), platform::INVALID_HANDLE_VALUE);
  ReportLastError();
  EXPECT_EQ(platform::simulated::ConsoleOutput(), "Error 2: No such file.\r\n");
}

class FirstReportTest : public testing::TestWithParam<platform::simulated::Stream> {};

// The console's set-up fails on a redirected output and leaves a last error of its own:
// the report still gives the one that its caller left.
TEST_P(FirstReportTest, ReportsTheCallersCodeNotOneOfTheConsoleSetUp) {
  // A fresh process makes this report the first use of the console, so the set-up falls within it.
  // The lambda needs no capture because GetParam is static.
  InFreshProcess([] {
    platform::simulated::SetStandardOutput(GetParam());
    platform::simulated::SetErrorText(2, "No such file.\r\n");
    // With this text set, a report of code 6 would show up as "Error 6: Bad handle."
    platform::simulated::SetErrorText(6, "Bad handle.\r\n");
    platform::simulated::SetLastError(2);
    ReportLastError();
    FlushOutput();
    const std::string& output = GetParam() == platform::simulated::Stream::File
                                    ? platform::simulated::FileOutput()
                                    : platform::simulated::ConsoleOutput();
    EXPECT_EQ(output, "Error 2: No such file.\r\n");
    ASSERT_FALSE(platform::simulated::Calls().empty());
    // The code is taken ahead of every call of the set-up, and the single GetLastError shows that
    // it is not fetched again later.
    EXPECT_EQ(platform::simulated::Calls()[0].operation, Operation::GetLastError);
    EXPECT_EQ(platform::simulated::CallsOf(Operation::GetLastError).size(), 1u);
    // Shows that the set-up did run, so the code was kept across it.
    EXPECT_EQ(ConsoleState.initialised, 1);
  });
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, FirstReportTest,
                         testing::Values(platform::simulated::Stream::Console,
                                         platform::simulated::Stream::File),
                         [](const testing::TestParamInfo<platform::simulated::Stream>& info) {
                           // Any value but File is named Console; a further stream in the list
                           // needs a name of its own, as test names must differ.
                           return info.param == platform::simulated::Stream::File ? "File"
                                                                                  : "Console";
                         });

}  // namespace
