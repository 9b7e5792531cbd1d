// GetKeyChar and PauseForKey: a poll every 10 ms until a key press comes.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using namespace platform;
using simulated::KeyEvent;
using simulated::Operation;

// The operations of the calls, with every poll's calls after its first left out.
std::vector<Operation> SleepsAndPolls() {
  std::vector<Operation> shown;
  for (const Operation operation : simulated::OperationsCalled()) {
    if (operation == Operation::Sleep || operation == Operation::GetConsoleMode) {
      shown.push_back(operation);
    }
  }
  return shown;
}

TEST_F(ConsoleTest, GetKeyCharSleeps10MillisecondsBeforeEveryPoll) {
  simulated::QueueEventAfterPeeks(KeyEvent(VK_F1, 0x3B, 0, SHIFT_PRESSED), 3);
  const KeyChar key = GetKeyChar();
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scanCode, 0x54);  // translated
  EXPECT_THAT(SleepsAndPolls(), testing::ElementsAre(Operation::Sleep, Operation::GetConsoleMode,
                                                     Operation::Sleep, Operation::GetConsoleMode,
                                                     Operation::Sleep, Operation::GetConsoleMode));
  for (const simulated::Call& sleep : simulated::CallsOf(Operation::Sleep)) {
    EXPECT_EQ(simulated::Describe(sleep), "Sleep(10)");
  }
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
  simulated::QueueEventAfterPeeks(KeyEvent('A', 0x1E, 'a'), 2);
  simulated::QueueEventAfterPeeks(KeyEvent('B', 0x30, 'b'), 2);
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

// A console whose input fails, as a terminal's that has hung up, brings no more keys
// either: each wait ends at its first poll.
TEST(ConsoleInputThatFails, GivesGetKeyCharZero) {
  InFreshProcess([] {
    simulated::QueueKey('A', 0x1E, 'a');
    EXPECT_EQ(GetKeyChar().character, 'a');
    simulated::EndConsoleInput();
    for (int wait = 0; wait < 2; ++wait) {
      const KeyChar end = GetKeyChar();
      EXPECT_EQ(end.character, 0);
      EXPECT_EQ(end.scanCode, 0);
    }
    EXPECT_EQ(simulated::CallsOf(Operation::Sleep).size(), 3u);
  });
}

}  // namespace
