// GetKeyChar and PauseForKey: a sleep of 10 ms, a wait on the input until something is
// pending, and a poll, until a key press comes.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using namespace cotter::platform;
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

// A poll runs only once the input has something: the wait on it has no time limit. (The
// simulated console's wait ends at once, whatever its time, and then the loop goes on.)
// The key comes during the third sleep.
TEST_F(ConsoleTest, GetKeyCharSleeps10MillisecondsAndPollsOnlyOnceInputIsPending) {
  simulated::QueueEventAtCall(KeyEvent(VK_F1, 0x3B, 0, SHIFT_PRESSED), Operation::Sleep, 3);
  const KeyChar key = GetKeyChar();
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scanCode, 0x54);  // translated
  const std::string wait = "WaitForSingleObject(input, " + std::to_string(INFINITE) + ")";
  EXPECT_THAT(SleepsWaitsAndPolls(),
              testing::ElementsAre("Sleep(10)", wait, "Sleep(10)", wait, "Sleep(10)", wait,
                                   "GetConsoleMode(input)"));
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

// A line read that delivered nothing found the end of the input; a key wait after it
// looks afresh, and waits for the key that comes.
TEST_F(ConsoleTest, GetKeyCharAfterALineReadThatFoundTheEndWaitsForAKey) {
  char line[8];
  EXPECT_EQ(GetLine(line, sizeof line), 0u);
  ASSERT_TRUE(IsEndOfInput());
  simulated::QueueEventAtCall(KeyEvent('B', 0x30, 'b'), Operation::Sleep, 3);
  EXPECT_EQ(GetKeyChar().character, 'b');
  EXPECT_FALSE(IsEndOfInput());
}

// A key-down event without a virtual-key code ends the wait as any key does.
TEST_F(ConsoleTest, GetKeyCharReturnsAKeyWithoutVirtualKeyCode) {
  simulated::QueueKey(0, 0, 'z');
  const KeyChar key = GetKeyChar();
  EXPECT_EQ(key.character, 'z');
  EXPECT_EQ(simulated::CallsOf(Operation::Sleep).size(), 1u);
}

// The keys that a program names by their scan code constants, pressed alone, with the
// scan codes that a console reports for them: GetKeyChar gives the constant's code.
struct NamedKey {
  const char* name;
  Word virtualKey;
  Word reportedScanCode;
  char character;
  int constant;
};

void PrintTo(const NamedKey& key, std::ostream* out) {
  *out << key.name;
}

constexpr NamedKey NamedKeys[] = {
    {"Escape", VK_ESCAPE, 0x01, 27, ScanEscape},
    {"Backspace", VK_BACK, 0x0E, 8, ScanBackspace},
    {"Tab", VK_TAB, 0x0F, 9, ScanTab},
    {"Enter", VK_RETURN, 0x1C, 13, ScanEnter},
    {"F1", VK_F1, 0x3B, 0, ScanF1},
    {"F2", VK_F1 + 1, 0x3C, 0, ScanF2},
    {"F3", VK_F1 + 2, 0x3D, 0, ScanF3},
    {"F4", VK_F1 + 3, 0x3E, 0, ScanF4},
    {"F5", VK_F1 + 4, 0x3F, 0, ScanF5},
    {"F6", VK_F1 + 5, 0x40, 0, ScanF6},
    {"F7", VK_F1 + 6, 0x41, 0, ScanF7},
    {"F8", VK_F1 + 7, 0x42, 0, ScanF8},
    {"F9", VK_F1 + 8, 0x43, 0, ScanF9},
    {"F10", VK_F10, 0x44, 0, ScanF10},
    // F11 and F12 came later and are given codes of their own.
    {"F11", VK_F11, 0x57, 0, ScanF11},
    {"F12", VK_F12, 0x58, 0, ScanF12},
    {"Home", VK_HOME, 0x47, 0, ScanHome},
    {"Up", VK_UP, 0x48, 0, ScanUp},
    {"PageUp", VK_PRIOR, 0x49, 0, ScanPageUp},
    {"Left", VK_LEFT, 0x4B, 0, ScanLeft},
    {"Right", VK_RIGHT, 0x4D, 0, ScanRight},
    {"End", VK_END, 0x4F, 0, ScanEnd},
    {"Down", VK_DOWN, 0x50, 0, ScanDown},
    {"PageDown", VK_NEXT, 0x51, 0, ScanPageDown},
    {"Insert", VK_INSERT, 0x52, 0, ScanInsert},
    {"Delete", VK_DELETE, 0x53, 0, ScanDelete},
};

class NamedKeyTest : public ConsoleTest, public testing::WithParamInterface<NamedKey> {};

TEST_P(NamedKeyTest, GetKeyCharGivesTheScanCodeOfItsConstant) {
  const NamedKey& named = GetParam();
  simulated::QueueKey(named.virtualKey, named.reportedScanCode, named.character);
  const KeyChar key = GetKeyChar();
  EXPECT_EQ(key.scanCode, named.constant);
  EXPECT_EQ(key.character, static_cast<std::uint8_t>(named.character));
}

INSTANTIATE_TEST_SUITE_P(Keys, NamedKeyTest, testing::ValuesIn(NamedKeys),
                         [](const testing::TestParamInfo<NamedKey>& info) {
                           return info.param.name;
                         });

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
