#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

TEST_F(ConsoleTest, PutTextWritesTheTextUnchangedInOneWrite) {
  PutText("one\r\ntwo\x01\xFF");
  EXPECT_THAT(DescribedCalls(), ElementsAre(ConsoleWriteOf("one\r\ntwo\x01\xFF")));
}

TEST_F(ConsoleTest, PutTextOfTheEmptyTextMakesOneWriteOfNothing) {
  PutText("");
  EXPECT_THAT(DescribedCalls(), ElementsAre("WriteConsoleA(output, 0)"));
}

TEST_F(ConsoleTest, PutCharWritesEveryByteValueOnItsOwn) {
  for (int byte = 0; byte < 256; ++byte) {
    PutChar(static_cast<std::uint8_t>(byte));
  }
  ASSERT_EQ(platform::simulated::CallsOf(platform::simulated::Operation::WriteConsoleA).size(),
            256u);
  ASSERT_EQ(platform::simulated::ConsoleOutput().size(), 256u);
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
  EXPECT_EQ(TextLength("abc\0def"), 3u);
  const std::string long_text(100000, 'x');
  EXPECT_EQ(TextLength(long_text.c_str()), 100000u);
}

}  // namespace
