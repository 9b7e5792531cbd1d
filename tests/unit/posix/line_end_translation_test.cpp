// The bytes that were typed, from what a terminal took in under input settings that
// change line ends, for every mix of the three settings that do.
#include "platform/posix/line_end_translation.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using cotter::platform::posix::ByteAsTyped;
using cotter::platform::posix::TranslatesLineEnds;

constexpr std::uint8_t Return = '\r';
constexpr std::uint8_t LineFeed = '\n';

struct TranslationCase {
  const char* name;
  tcflag_t inputFlags;
  std::uint8_t returnTypedAs;    // what a CR that came reads as
  std::uint8_t lineFeedTypedAs;  // what an LF that came reads as
};

void PrintTo(const TranslationCase& translation, std::ostream* out) {
  *out << translation.name;
}

class LineEndTranslationTest : public testing::TestWithParam<TranslationCase> {};

TEST_P(LineEndTranslationTest, GivesTheByteTyped) {
  const TranslationCase& translation = GetParam();
  EXPECT_EQ(ByteAsTyped(translation.inputFlags, Return), translation.returnTypedAs);
  EXPECT_EQ(ByteAsTyped(translation.inputFlags, LineFeed), translation.lineFeedTypedAs);
  EXPECT_EQ(TranslatesLineEnds(translation.inputFlags), translation.inputFlags != 0);
  // Every other byte is as it came, whatever the settings.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != Return && byte != LineFeed) {
      EXPECT_EQ(ByteAsTyped(translation.inputFlags, static_cast<std::uint8_t>(byte)), byte);
    }
  }
}

// Where a CR and an LF could both have given the byte, it was Enter, which a terminal
// sends as CR.
INSTANTIATE_TEST_SUITE_P(
    Settings, LineEndTranslationTest,
    testing::Values(TranslationCase{"None", 0, Return, LineFeed},
                    // As a shell leaves a terminal: Enter's CR came as LF.
                    TranslationCase{"ReturnToLineFeed", ICRNL, Return, Return},
                    // A CR came from Enter or from a typed LF: Enter. An LF came as itself.
                    TranslationCase{"LineFeedToReturn", INLCR, Return, LineFeed},
                    // Both changed: each came as the other.
                    TranslationCase{"Swapped", ICRNL | INLCR, LineFeed, Return},
                    // A typed CR never came, so an LF is an LF typed.
                    TranslationCase{"ReturnDropped", IGNCR, Return, LineFeed},
                    TranslationCase{"ReturnDroppedOverChanged", IGNCR | ICRNL, Return, LineFeed},
                    TranslationCase{"ReturnDroppedLineFeedToReturn", IGNCR | INLCR, LineFeed,
                                    LineFeed},
                    TranslationCase{"All", IGNCR | ICRNL | INLCR, LineFeed, LineFeed}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

}  // namespace
