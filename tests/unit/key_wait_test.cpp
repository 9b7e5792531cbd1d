// GetKeyChar and PauseForKey: a poll every 10 ms until a key press comes.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using namespace platform;
using simulated::KeyEvent;
using simulated::Operation;

// The sleeps, the waits on the input and the polls (each shown by its first call).
std::vector<std::string> SleepsWaitsAndPolls() {
  std::vector<std::string> shown;
  for (const simulated::Call& call : simulated::Calls()) {
    if (call.operation == Operation::Sleep || call.operation == Operation::WaitForSingleObject ||
        call.operation == Operation::GetConsoleMode) {
      shown.push_back(simulated::Describe(call));
    }
  }
  return shown;
}

// A poll runs only once the input has something: the key that comes during the third
// sleep.
TEST_F(ConsoleTest, GetKeyCharSleeps10MillisecondsAndPollsOnlyWhenInputIsPending) {
  simulated::QueueEventAtCall(KeyEvent(VK_F1, 0x3B, 0, SHIFT_PRESSED), Operation::Sleep, 3);
  const KeyChar key = GetKeyChar();
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scanCode, 0x54);  // translated
  EXPECT_THAT(SleepsWaitsAndPolls(),
              testing::ElementsAre("Sleep(10)", "WaitForSingleObject(input, 0)", "Sleep(10)",
                                   "WaitForSingleObject(input, 0)", "Sleep(10)",
                                   "WaitForSingleObject(input, 0)", "GetConsoleMode(input)"));
}

// Input that holds no key press (a release, a mouse move) makes a poll that finds
// nothing; the wait goes on.
TEST_F(ConsoleTest, GetKeyCharGoesOnWaitingAfterAPollThatFoundNoKeyPress) {
  simulated::QueueEvent(KeyEvent('A', 0x1E, 'a', 0, false));
  simulated::QueueEventAtCall(KeyEvent('B', 0x30, 'b'), Operation::Sleep, 3);
  EXPECT_EQ(GetKeyChar().character, 'b');
  EXPECT_EQ(simulated::CallsOf(Operation::Sleep).size(), 3u);
  EXPECT_EQ(simulated::CallsOf(Operation::GetConsoleMode).size(), 2u);
}

// A key typed while a poll runs, after its look, is the next poll's. (Should it be lost,
// a later key ends the wait.)
TEST_F(ConsoleTest, GetKeyCharGetsAKeyTypedWhileAPollLooked) {
  simulated::QueueEvent(KeyEvent('A', 0x1E, 'a', 0, false));
  simulated::QueueEventAtCall(KeyEvent('B', 0x30, 'b'), Operation::ReadConsoleInputA, 1);
  simulated::QueueEventAtCall(KeyEvent('Z', 0x2C, 'z'), Operation::Sleep, 10);
  EXPECT_EQ(GetKeyChar().character, 'b');
  EXPECT_EQ(simulated::CallsOf(Operation::GetConsoleMode).size(), 2u);
}

// A console whose input has gone gives no key: the wait ends with character 0 and scan
// code 0, as at the end of redirected input.
TEST(GetKeyCharOfAGoneConsole, EndsWithZeroAtTheFirstPoll) {
  InFreshProcess([] {
    PutText("");
    simulated::HangUpConsoleInput();
    const KeyChar key = GetKeyChar();
    EXPECT_EQ(key.character, 0);
    EXPECT_EQ(key.scanCode, 0);
    EXPECT_EQ(simulated::CallsOf(Operation::Sleep).size(), 1u);
    EXPECT_EQ(GetKeyChar().character, 0);
  });
}

// A key-down event without a virtual-key code ends the wait as any key does.
TEST_F(ConsoleTest, GetKeyCharReturnsAKeyWithoutVirtualKeyCode) {
  simulated::QueueKey(0, 0, 'z');
  const KeyChar key = GetKeyChar();
  EXPECT_EQ(key.character, 'z');
  EXPECT_EQ(simulated::CallsOf(Operation::Sleep).size(), 1u);
}

// The prompt stays, with no line end and no echo of the key; keys typed with it
// are gone.
TEST_F(ConsoleTest, PauseForKeyWritesThePromptAndReturnsAfterOneKeyPress) {
  simulated::QueueEventAtCall(KeyEvent('A', 0x1E, 'a'), Operation::Sleep, 2);
  simulated::QueueEventAtCall(KeyEvent('B', 0x30, 'b'), Operation::Sleep, 2);
  PauseForKey();
  EXPECT_EQ(simulated::ConsoleOutput(), "Press any key to continue...");
  EXPECT_EQ(simulated::CallsOf(Operation::WriteConsoleA).size(), 1u);
  EXPECT_EQ(simulated::CallsOf(Operation::Sleep).size(), 2u);
  EXPECT_EQ(simulated::PendingEventCount(), 0u);
  EXPECT_EQ(simulated::RowText(0).substr(0, 29), "Press any key to continue... ");
  EXPECT_EQ(simulated::CursorPosition().X, 28);
}

// Redirected input gives its bytes as keys, and at its end character 0 and scan
// code 0 rather than a wait for ever.
TEST(RedirectedInput, GivesGetKeyCharItsBytesThenZeroAtTheEnd) {
  InFreshProcess([] {
    simulated::SetStandardInputBytes("q\n");
    const std::vector<std::pair<int, int>> keys = {{'q', 0}, {'\n', 0}, {0, 0}, {0, 0}};
    for (const auto& [character, scanCode] : keys) {
      const KeyChar key = GetKeyChar();
      EXPECT_EQ(key.character, character);
      EXPECT_EQ(key.scanCode, scanCode);
    }
    PauseForKey();
    EXPECT_EQ(simulated::ConsoleOutput(), "Press any key to continue...");
  });
}

TEST(RedirectedInput, FromAPipeGivesGetKeyCharZeroOnceTheWriterHasGone) {
  InFreshProcess([] {
    simulated::SetStandardInputPipe("k");
    simulated::CloseStandardInputPipe();
    EXPECT_EQ(GetKeyChar().character, 'k');
    const KeyChar end = GetKeyChar();
    EXPECT_EQ(end.character, 0);
    EXPECT_EQ(end.scanCode, 0);
  });
}

}  // namespace
