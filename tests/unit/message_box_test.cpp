// Message boxes: the captions, the box types, the answer passed back unchanged, and
// no use of the console.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

extern "C" std::uint64_t PackedAskYesNo(const char* text,
                                        const char* caption) __asm__("cotter_PackedAskYesNo");

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

constexpr std::uint32_t QuestionBox = 36;  // MB_YESNO | MB_ICONQUESTION

struct CaptionCase {
  const char* name;
  void (*show)(const char* text, const char* caption);
  const char* caption;
  std::optional<std::string> title;
  std::uint32_t type;
};

class CaptionTest : public ConsoleTest, public testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, ShowsOneBoxWithoutOwnerAndTheRightTitle) {
  platform::simulated::SetMessageBoxAnswer(platform::IDYES);
  GetParam().show("The text.", GetParam().caption);
  ASSERT_EQ(platform::simulated::ShownBoxes().size(), 1u);
  const platform::simulated::ShownBox& box = platform::simulated::ShownBoxes()[0];
  EXPECT_EQ(box.owner, platform::NO_HANDLE);
  EXPECT_EQ(box.text, "The text.");
  EXPECT_EQ(box.caption, GetParam().title);
  EXPECT_EQ(box.type, GetParam().type);
  EXPECT_THAT(platform::simulated::OperationsCalled(), ElementsAre(Operation::MessageBoxA));
}

void ShowMessageRoutine(const char* text, const char* caption) {
  ShowMessage(text, caption);
}

void AskYesNoRoutine(const char* text, const char* caption) {
  AskYesNo(text, caption);
}

// An absent caption becomes one blank, not the platform's own default title; an empty
// one stays empty.
INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionTest,
    testing::Values(CaptionCase{"ShowMessageAbsent", ShowMessageRoutine, nullptr, " ", 0},
                    CaptionCase{"ShowMessageEmpty", ShowMessageRoutine, "", "", 0},
                    CaptionCase{"ShowMessageGiven", ShowMessageRoutine, "Notice", "Notice", 0},
                    CaptionCase{"AskYesNoAbsent", AskYesNoRoutine, nullptr, " ", QuestionBox},
                    CaptionCase{"AskYesNoEmpty", AskYesNoRoutine, "", "", QuestionBox},
                    CaptionCase{"AskYesNoGiven", AskYesNoRoutine, "Question", "Question",
                                QuestionBox}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

class AnswerTest : public ConsoleTest, public testing::WithParamInterface<std::int32_t> {};

// Yes and No, and the failure values of platforms that cannot show a box (0 as
// documented, -1 as a platform without a display gives it), reach the caller as given.
TEST_P(AnswerTest, AskYesNoReturnsThePlatformsResultUnchanged) {
  platform::simulated::SetMessageBoxAnswer(GetParam());
  EXPECT_EQ(AskYesNo("Go on?", nullptr), GetParam());
}

// From assembly the answer comes with the carry flag, set for anything but Yes and No.
TEST_P(AnswerTest, TheAssemblyFormSetsTheErrorForAnythingButYesAndNo) {
  platform::simulated::SetMessageBoxAnswer(GetParam());
  const std::uint64_t packed = PackedAskYesNo("Go on?", nullptr);
  EXPECT_EQ(static_cast<std::int32_t>(packed), GetParam());
  const bool answered = GetParam() == platform::IDYES || GetParam() == platform::IDNO;
  EXPECT_EQ(packed >> 32, answered ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
                         testing::Values(platform::IDYES, platform::IDNO, 0, -1));

TEST(MessageBoxes, NeitherFetchTheConsoleNorTouchItsState) {
  InFreshProcess([] {
    platform::simulated::SetMessageBoxAnswer(platform::IDNO);
    ShowMessage("Shown.", nullptr);
    EXPECT_EQ(AskYesNo("Asked?", "Caption"), platform::IDNO);
    EXPECT_THAT(platform::simulated::OperationsCalled(),
                ElementsAre(Operation::MessageBoxA, Operation::MessageBoxA));
    EXPECT_EQ(ConsoleState.initialised, 0);
    EXPECT_EQ(ConsoleState.inputHandle, platform::NO_HANDLE);
    EXPECT_EQ(ConsoleState.outputHandle, platform::NO_HANDLE);
    EXPECT_EQ(ConsoleState.writeCount, 0u);
    EXPECT_EQ(platform::simulated::ConsoleOutput(), "");
  });
}

}  // namespace
