// The text routines read whole blocks and rounds, bytes past a text's terminator included,
// but never past the page that holds it: a text that ends at the very end of a page, with
// no access to the page after it, is read without a fault, in every walk that the library
// may choose. And the target of a copy that ends there takes exactly the text's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/library.hpp"
#include "tests/platform/guarded_pages.hpp"
#include "tests/unit/text_walk_choices.hpp"

namespace {

// A readable and writable page with no access to the page after it, and another such
// page elsewhere, for the second text of a comparison.
class PageEnd : public testing::Test {
 protected:
  void SetUp() override {
    pageSize_ = GuardedPageSize();
    for (char*& page : pages_) {
      page = GuardedPage();
      ASSERT_NE(page, nullptr);
    }
  }

  void TearDown() override {
    for (char* page : pages_) {
      if (page != nullptr) {
        ReleaseGuardedPage(page);
      }
    }
  }

  // A text of length bytes whose terminator is the last byte of the page.
  char* TextAtEnd(int page, std::size_t length, char pattern = 'a') {
    char* text = pages_[page] + pageSize_ - length - 1;
    for (std::size_t index = 0; index < length; ++index) {
      text[index] = static_cast<char>(pattern + index % 19);
    }
    text[length] = 0;
    return text;
  }

  char* PageStart(int page) { return pages_[page]; }

  std::size_t pageSize_ = 0;
  char* pages_[2] = {};
};

constexpr std::size_t MostLength = 300;

TEST_F(PageEnd, TextLengthOfATextThatEndsThere) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t length = 0; length <= MostLength; ++length) {
      EXPECT_EQ(TextLength(TextAtEnd(0, length)), length);
    }
  }
}

// Every length, so the text starts at every place in a block; the other text stands at
// every place of its own, longer or shorter or just as long, so that both ways of
// walking two texts meet a text that ends at the page's end.
TEST_F(PageEnd, TextCompareOfTextsThatEndThere) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t length = 0; length <= MostLength; ++length) {
      const char* atEnd = TextAtEnd(0, length);
      for (std::size_t place = 0; place < 20; ++place) {
        for (const std::size_t otherLength : {length, length + 1, length + 20}) {
          char* other = PageStart(1) + place;
          std::memcpy(other, atEnd, length);
          std::memset(other + length, 'z', otherLength - length);
          other[otherLength] = 0;
          const Order expected = otherLength == length ? Order::Equal : Order::Less;
          ASSERT_EQ(TextCompare(atEnd, other), expected) << length << " at " << place;
          ASSERT_EQ(static_cast<int>(TextCompare(other, atEnd)), -static_cast<int>(expected))
              << length << " at " << place;
        }
      }
    }
    // Both at the ends of their pages.
    for (std::size_t length = 0; length <= MostLength; ++length) {
      for (const std::size_t otherLength : {length, length + 3}) {
        const char* first = TextAtEnd(0, length);
        const char* second = TextAtEnd(1, otherLength);
        const Order expected = otherLength == length ? Order::Equal : Order::Less;
        ASSERT_EQ(TextCompare(first, second), expected) << length;
      }
    }
  }
}

TEST_F(PageEnd, TextCopyFromASourceThatEndsThere) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t length = 0; length <= MostLength; ++length) {
      const char* source = TextAtEnd(0, length);
      char* target = PageStart(1) + length % 16;
      std::memset(PageStart(1), '\x55', MostLength + 32);
      TextCopy(source, target);
      EXPECT_EQ(std::string(target, length + 1), std::string(source, length + 1));
      EXPECT_EQ(target[length + 1], '\x55');
    }
  }
}

// The target's last byte, for the terminator, is the page's last byte: a byte written
// past it would fault.
// Capitals for a text that ends there, and the blanks of one trimmed.
TEST_F(PageEnd, TextToUpperAndTextTrimTrailingOfATextThatEndsThere) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t length = 0; length <= MostLength; ++length) {
      char* text = TextAtEnd(0, length);
      const std::string capitals = [&] {
        std::string expected(text, length);
        for (char& byte : expected) {
          byte = static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
        }
        return expected;
      }();
      TextToUpper(text);
      ASSERT_EQ(std::string(text, length), capitals) << length;
      std::memset(text + length / 2, ' ', length - length / 2);
      TextTrimTrailing(text, ' ');
      ASSERT_EQ(TextLength(text), length / 2) << length;
    }
  }
}

TEST_F(PageEnd, TextCopyIntoATargetThatEndsThere) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t length = 0; length <= MostLength; ++length) {
      const char* source = TextAtEnd(0, length, 'k');
      char* target = PageStart(1) + pageSize_ - length - 1;
      TextCopy(source, target);
      EXPECT_EQ(std::string(target, length + 1), std::string(source, length + 1));
    }
  }
}

}  // namespace
