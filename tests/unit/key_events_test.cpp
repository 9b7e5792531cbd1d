// PollKey and DiscardKeys on the console's input event queue, and PollKey on
// redirected standard input.
#include <functional>

#include "tests/unit/console_test.hpp"

namespace {

using namespace cotter::platform;
using simulated::KeyEvent;
using simulated::Operation;
using testing::ElementsAre;

// Line input and echo only: a mode that no poll sets, so that its return shows.
constexpr Dword ModeBefore = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

class PollKeyTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    simulated::SetConsoleInputMode(ModeBefore);
  }

  // Every poll, with or without a key, puts the mode back and leaves nothing pending of
  // what was there when it looked.
  void TearDown() override {
    EXPECT_EQ(simulated::ConsoleInputMode(), ModeBefore);
    EXPECT_EQ(simulated::PendingEventCount(), 0u);
  }
};

InputRecord EventOfType(Word type) {
  InputRecord record{};
  record.EventType = type;
  return record;
}

InputRecord Release(Word virtualKey, Word scanCode, char character) {
  return KeyEvent(virtualKey, scanCode, character, 0, false);
}

struct NoKeyCase {
  const char* name;
  std::vector<InputRecord> events;
};

void PrintTo(const NoKeyCase& queue, std::ostream* out) {
  *out << queue.name;
}

class PollKeyNoKeyTest : public PollKeyTest, public testing::WithParamInterface<NoKeyCase> {};

TEST_P(PollKeyNoKeyTest, ReportsNoKeyAndDropsTheQueue) {
  for (const InputRecord& event : GetParam().events) {
    simulated::QueueEvent(event);
  }
  EXPECT_FALSE(PollKey().available);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PollKeyNoKeyTest,
    testing::Values(
        NoKeyCase{"Empty", {}},
        NoKeyCase{
            "ModifierAndLockKeys",
            {KeyEvent(VK_SHIFT, 0x2A, 0, SHIFT_PRESSED), Release(VK_SHIFT, 0x2A, 0),
             KeyEvent(VK_CONTROL, 0x1D, 0, LEFT_CTRL_PRESSED),
             KeyEvent(VK_MENU, 0x38, 0, LEFT_ALT_PRESSED),
             KeyEvent(VK_CAPITAL, 0x3A, 0, CAPSLOCK_ON), KeyEvent(VK_NUMLOCK, 0x45, 0, NUMLOCK_ON),
             KeyEvent(VK_SCROLL, 0x46, 0, SCROLLLOCK_ON)}},
        NoKeyCase{"Releases",
                  {Release('A', 0x1E, 'a'), Release(VK_LEFT, 0x4B, 0), Release(0, 0, 'x')}},
        // Only the lowest bit of bKeyDown tells a press.
        NoKeyCase{"KeyDownWithoutItsLowestBit", {[] {
                    InputRecord record = KeyEvent('A', 0x1E, 'a');
                    record.Event.KeyEvent.bKeyDown = 2;
                    return record;
                  }()}},
        NoKeyCase{"OtherEvents",
                  {EventOfType(MOUSE_EVENT), EventOfType(WINDOW_BUFFER_SIZE_EVENT),
                   EventOfType(MENU_EVENT), EventOfType(FOCUS_EVENT), EventOfType(0x40)}}),
    [](const testing::TestParamInfo<NoKeyCase>& info) { return info.param.name; });

TEST_F(PollKeyTest, OnAnEmptyQueueCountsOnceWithTheModeOffAndReadsNothing) {
  EXPECT_FALSE(PollKey().available);
  EXPECT_THAT(DescribedCalls(),
              ElementsAre("GetConsoleMode(input)", "SetConsoleMode(input, 0)",
                          "GetNumberOfConsoleInputEvents(input)", "SetConsoleMode(input, 6)"));
}

// The events counted are taken in one read, the key press among them given, the rest
// dropped.
TEST_F(PollKeyTest, TakesTheFirstKeyPressAndDropsTheRestOfWhatWasPending) {
  simulated::QueueEvent(EventOfType(MOUSE_EVENT));
  simulated::QueueKey(VK_SHIFT, 0x2A, 0, SHIFT_PRESSED);
  simulated::QueueKey('A', 0x1E, 'A', SHIFT_PRESSED);
  simulated::QueueEvent(Release('A', 0x1E, 'A'));
  simulated::QueueKey('B', 0x30, 'b');
  const KeyPoll poll = PollKey();
  ASSERT_TRUE(poll.available);
  EXPECT_EQ(poll.key.character, 'A');
  EXPECT_EQ(poll.key.scanCode, 0x1E);
  EXPECT_EQ(poll.key.virtualKeyCode, 'A');
  EXPECT_EQ(poll.key.controlKeyState, SHIFT_PRESSED);
  EXPECT_THAT(DescribedCalls(),
              ElementsAre("GetConsoleMode(input)", "SetConsoleMode(input, 0)",
                          "GetNumberOfConsoleInputEvents(input)", "ReadConsoleInputA(input, 5)",
                          "SetConsoleMode(input, 6)"));
}

TEST_F(PollKeyTest, OfTwoKeysTypedBetweenPollsReturnsTheFirstAndDropsTheSecond) {
  simulated::QueueKey('1', 0x02, '1');
  simulated::QueueKey('2', 0x03, '2');
  const KeyPoll first = PollKey();
  ASSERT_TRUE(first.available);
  EXPECT_EQ(first.key.character, '1');
  EXPECT_FALSE(PollKey().available);
}

// A held key's repeats, however many piled up, give one key press.
TEST_F(PollKeyTest, ReadsALongQueueSixteenEventsAtATimeAndNoMoreThanItCounted) {
  for (int repeat = 0; repeat < 40; ++repeat) {
    simulated::QueueKey('A', 0x1E, 'a');
  }
  simulated::QueueEventAtCall(KeyEvent('B', 0x30, 'b'), Operation::ReadConsoleInputA, 2);
  EXPECT_EQ(PollKey().key.character, 'a');
  std::vector<std::string> reads;
  for (const simulated::Call& read : simulated::CallsOf(Operation::ReadConsoleInputA)) {
    reads.push_back(simulated::Describe(read));
  }
  EXPECT_THAT(reads, ElementsAre("ReadConsoleInputA(input, 16)", "ReadConsoleInputA(input, 16)",
                                 "ReadConsoleInputA(input, 8)"));
  EXPECT_EQ(PollKey().key.character, 'b');
}

// Where a key that comes while a poll runs ends up: before the count it was pending at
// the look and goes with the rest; from the count on it stays for the next poll.
struct ArrivalCase {
  const char* name;
  Operation operation;
  int nth;
  bool kept;
};

void PrintTo(const ArrivalCase& arrival, std::ostream* out) {
  *out << arrival.name;
}

class PollKeyArrivalTest : public PollKeyTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(PollKeyArrivalTest, KeepsAKeyThatComesAfterTheLook) {
  simulated::QueueKey('A', 0x1E, 'a');
  simulated::QueueEventAtCall(KeyEvent('B', 0x30, 'b'), GetParam().operation, GetParam().nth);
  EXPECT_EQ(PollKey().key.character, 'a');
  const KeyPoll next = PollKey();
  EXPECT_EQ(next.available, GetParam().kept);
  if (GetParam().kept) {
    EXPECT_EQ(next.key.character, 'b');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PollKeyArrivalTest,
    testing::Values(ArrivalCase{"BeforeTheModeIsRead", Operation::GetConsoleMode, 1, false},
                    ArrivalCase{"BeforeTheModeIsTurnedOff", Operation::SetConsoleMode, 1, false},
                    ArrivalCase{"AsTheQueueIsCounted", Operation::GetNumberOfConsoleInputEvents, 1,
                                false},
                    ArrivalCase{"BeforeTheRead", Operation::ReadConsoleInputA, 1, true},
                    ArrivalCase{"BeforeTheModeIsPutBack", Operation::SetConsoleMode, 2, true}),
    [](const testing::TestParamInfo<ArrivalCase>& info) { return info.param.name; });

TEST_F(PollKeyTest, TranslatesTheKey) {
  simulated::QueueKey(VK_LEFT, 0x14B, 0, RIGHT_CTRL_PRESSED | ENHANCED_KEY);
  const KeyPoll poll = PollKey();
  ASSERT_TRUE(poll.available);
  EXPECT_EQ(poll.key.scanCode, 0x73);
  EXPECT_EQ(poll.key.controlKeyState, RIGHT_CTRL_PRESSED | ENHANCED_KEY);
}

// Of the scan code only the low 8 bits count; a repeat count gives one press.
TEST_F(PollKeyTest, TakesTheLowByteOfTheScanCodeAndOnePressPerEvent) {
  InputRecord repeated = KeyEvent('Q', 0x110, 'q');
  repeated.Event.KeyEvent.wRepeatCount = 3;
  simulated::QueueEvent(repeated);
  const KeyPoll poll = PollKey();
  ASSERT_TRUE(poll.available);
  EXPECT_EQ(poll.key.scanCode, 0x10);
  EXPECT_FALSE(PollKey().available);
}

// A key that a terminal sends without a virtual-key code is a key all the same.
TEST_F(PollKeyTest, ReturnsAKeyPressWithoutVirtualKeyCode) {
  simulated::QueueKey(0, 0, 'x');
  const KeyPoll poll = PollKey();
  ASSERT_TRUE(poll.available);
  EXPECT_EQ(poll.key.character, 'x');
  EXPECT_EQ(poll.key.virtualKeyCode, 0);
}

TEST_F(ConsoleTest, DiscardKeysDropsEventsAndTypedLinesInOneFlush) {
  simulated::QueueKey('A', 0x1E, 'a');
  simulated::TypeLine("pending");
  DiscardKeys();
  EXPECT_THAT(DescribedCalls(), ElementsAre("FlushConsoleInputBuffer(input)"));
  EXPECT_EQ(simulated::PendingEventCount(), 0u);
  EXPECT_EQ(simulated::PendingTypedInput(), "");
}

// ----- Redirected standard input ---------------------------------------------

// Each poll takes the next byte as a key press of that character and nothing else,
// and leaves the rest of the input where it is, for polls and line reads alike.
TEST(RedirectedInput, GivesPollsOneByteEachAndLineReadsTheLinesBetween) {
  InFreshProcess([] {
    simulated::SetStandardInputBytes("ab\ncd\n\xFF");
    auto key = [] {
      const KeyPoll poll = PollKey();
      EXPECT_TRUE(poll.available);
      EXPECT_EQ(poll.key.scanCode, 0);
      EXPECT_EQ(poll.key.virtualKeyCode, 0);
      EXPECT_EQ(poll.key.controlKeyState, 0u);
      return poll.key.character;
    };
    char buffer[80];
    EXPECT_EQ(key(), 'a');
    EXPECT_EQ(GetLine(buffer, 80), 1u);
    EXPECT_STREQ(buffer, "b");
    EXPECT_EQ(key(), 'c');
    EXPECT_EQ(key(), 'd');
    EXPECT_EQ(key(), '\n');
    EXPECT_EQ(key(), 0xFF);
    EXPECT_FALSE(PollKey().available);
    EXPECT_TRUE(IsEndOfInput());
    EXPECT_EQ(GetLine(buffer, 80), 0u);
    for (const Operation operation :
         {Operation::SetConsoleMode, Operation::PeekConsoleInputA,
          Operation::FlushConsoleInputBuffer, Operation::ReadConsoleA}) {
      EXPECT_TRUE(simulated::CallsOf(operation).empty()) << simulated::NameOf(operation);
    }
  });
}

// A pipe with no byte yet is no key and not the end; nothing waits for it.
TEST(RedirectedInput, FromAnEmptyPipeIsNoKeyWithoutAWaitingRead) {
  InFreshProcess([] {
    simulated::SetStandardInputPipe("");
    EXPECT_FALSE(PollKey().available);
    EXPECT_FALSE(PollKey().available);
    EXPECT_FALSE(IsEndOfInput());
    EXPECT_TRUE(simulated::CallsOf(Operation::ReadFile).empty());
    EXPECT_EQ(simulated::CallsOf(Operation::PeekNamedPipe).size(), 2u);

    simulated::WriteToStandardInputPipe("kl");
    EXPECT_EQ(PollKey().key.character, 'k');
    EXPECT_EQ(PollKey().key.character, 'l');
    EXPECT_FALSE(PollKey().available);
    EXPECT_FALSE(IsEndOfInput());
    // Only what the pipe held was asked for, so that the read could not wait.
    EXPECT_THAT(simulated::CallsOf(Operation::ReadFile),
                ElementsAre(testing::Field(&simulated::Call::numbers, ElementsAre(2))));

    simulated::CloseStandardInputPipe();
    EXPECT_FALSE(PollKey().available);
    EXPECT_TRUE(IsEndOfInput());
  });
}

}  // namespace
