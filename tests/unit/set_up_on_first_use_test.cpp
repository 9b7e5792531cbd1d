// The input and screen routines set up the console when they are a process's first
// console call, and only then.
#include "tests/unit/console_test.hpp"

namespace {

// The name becomes part of the generated test's name, so it must be unique among the cases and
// hold only letters, digits or underscores. The call is a plain function pointer, so the lambdas
// in the list can't capture anything.
struct FirstUse {
  const char* name;
  void (*call)();
};

class SetUpOnFirstUseTest : public testing::TestWithParam<FirstUse> {};

TEST_P(SetUpOnFirstUseTest, FetchesTheHandlesBeforeAnythingElseAndOnce) {
  // Set-up belongs to the first console call of a process, so an earlier call in the same process
  // would hide it; each routine therefore runs in one of its own.
  InFreshProcess([] {
    GetParam().call();
    GetParam().call();
    const std::vector<std::string> calls = DescribedCalls();
    // Guards the iterator range below, which needs four entries, and demands at least one call
    // after the four of the set-up.
    ASSERT_GT(calls.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 4),
                testing::ElementsAre("GetStdHandle(-10)", "GetStdHandle(-11)",
                                     "GetConsoleMode(output)", "GetConsoleMode(input)"));
    // Counted over both calls of the routine: one fetch for input and one for output. A set-up
    // repeated by the second call would make it 4.
    EXPECT_EQ(simulated::CallsOf(simulated::Operation::GetStdHandle).size(), 2u);
  });
}

INSTANTIATE_TEST_SUITE_P(Routines, SetUpOnFirstUseTest,
                         testing::Values(FirstUse{"GetLine",
                                                  [] {
                                                    char buffer[4];
                                                    GetLine(buffer, 4);
                                                  }},
                                         FirstUse{"GetHex", [] { GetHex(); }},
                                         FirstUse{"PollKey", [] { PollKey(); }},
                                         FirstUse{"DiscardKeys", [] { DiscardKeys(); }},
                                         FirstUse{"ClearScreen", [] { ClearScreen(); }},
                                         FirstUse{"MoveCursor", [] { MoveCursor(1, 2); }},
                                         FirstUse{"GetBufferSize", [] { GetBufferSize(); }},
                                         FirstUse{"SetColors", [] { SetColors(0x1E); }},
                                         FirstUse{"GetColors", [] { GetColors(); }}),
                         [](const testing::TestParamInfo<FirstUse>& info) {
                           return info.param.name;
                         });

// DiscardKeys as the first call flushes the input handle it has just fetched.
TEST(DiscardKeys, AsTheFirstCallFlushesTheInputHandle) {
  InFreshProcess([] {
    simulated::QueueKey('A', 0x1E, 'a');
    DiscardKeys();
    // Being last in the list, the flush comes after the handles were fetched.
    EXPECT_EQ(DescribedCalls().back(), "FlushConsoleInputBuffer(input)");
    EXPECT_EQ(simulated::PendingEventCount(), 0u);
  });
}

}  // namespace
