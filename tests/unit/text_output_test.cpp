#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

TEST_F(ConsoleTest, PutTextWritesTheTextUnchanged) {
  PutText("one\r\ntwo\x01\xFF");
  EXPECT_THAT(DescribedCalls(), ElementsAre(ConsoleWriteOf("one\r\ntwo\x01\xFF")));
}

TEST_F(ConsoleTest, PutTextOfTheEmptyTextWritesNothing) {
  PutText("");
  EXPECT_THAT(CallsOnceWrittenOut(), testing::IsEmpty());
}

// The line feed, byte 10, ends a line on the console: it and the bytes before it are
// written at once, and the rest when the output is written out.
TEST_F(ConsoleTest, PutCharWritesEveryByteValue) {
  for (int byte = 0; byte < 256; ++byte) {
    PutChar(static_cast<std::uint8_t>(byte));
  }
  EXPECT_EQ(platform::simulated::ConsoleOutput().size(), 11u);
  ASSERT_EQ(ConsoleOutputOnceWrittenOut().size(), 256u);
  EXPECT_EQ(platform::simulated::CallsOf(platform::simulated::Operation::WriteConsoleA).size(), 2u);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(static_cast<unsigned char>(platform::simulated::ConsoleOutput()[byte]), byte);
  }
}

TEST_F(ConsoleTest, PutNewLineWritesCarriageReturnAndLineFeed) {
  PutNewLine();
  EXPECT_THAT(DescribedCalls(), ElementsAre(ConsoleWriteOf("\r\n")));
}

TEST(TextLength, CountsBytesBeforeTheTerminator) {
  EXPECT_EQ(TextLength(""), 0u);
  EXPECT_EQ(TextLength("a"), 1u);
  EXPECT_EQ(TextLength("\xFF\x80 z"), 4u);
  // The zero after "abc" ends the count, though "def" follows.
  EXPECT_EQ(TextLength("abc\0def"), 3u);
  const std::string long_text(100000, 'x');
  EXPECT_EQ(TextLength(long_text.c_str()), 100000u);
}

}  // namespace
