// The text routines read a text a block at a time (4 bytes on a 32-bit build) or, on a
// 64-bit build, in aligned rounds of four vectors of 16 or 32 bytes, whichever the
// processor offers, or in blocks of 16 under valgrind. In every walk, at every place of a
// text in its blocks and rounds and every length around their widths and multiples, each
// routine gives what a walk of one byte at a time gives, and never takes a byte outside
// the text for one of its own nor writes one.
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/console_test.hpp"
#include "tests/unit/text_walk_choices.hpp"

namespace {

constexpr std::size_t MostPlace = 65;  // every place in a round of 64 and one more
constexpr std::size_t AreaSize = 512;

std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 40; ++length) {
    lengths.push_back(length);
  }
  for (const std::size_t length :
       {47, 48, 49, 63, 64, 65, 95, 96, 97, 127, 128, 129, 191, 192, 193, 255, 256, 257}) {
    lengths.push_back(length);
  }
  return lengths;
}

// The places of the first text of a comparison: every place in a vector of 32 and some.
constexpr std::size_t MostFirstPlace = 41;
// The places of the second text of a comparison: every place in a block of 16 and those
// that put it apart from the first by each kind of distance in a vector of 32.
constexpr std::size_t SecondPlaces[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                        12, 13, 14, 15, 16, 17, 19, 23, 29, 31, 32, 33};

// A buffer on a boundary of every block width, holding a text at a place of one's choice
// with other bytes all around it.
struct alignas(128) Area {
  char bytes[AreaSize];

  // Fills the area with around, then writes a text of length bytes (none of them 0, from
  // pattern) and its terminator at place; gives the text.
  char* Text(std::size_t place, std::size_t length, char around, char pattern = 'a') {
    std::memset(bytes, around, sizeof bytes);
    for (std::size_t index = 0; index < length; ++index) {
      bytes[place + index] = static_cast<char>(pattern + index % 23);
    }
    bytes[place + length] = 0;
    return bytes + place;
  }
};

// The positions of a text at which a comparison is made to stop: all of them within 40
// bytes of the text's start or end.
std::size_t NextPosition(std::size_t at, std::size_t length) {
  constexpr std::size_t Near = 40;
  return at + 1 == Near && length > 2 * Near ? length - Near : at + 1;
}

int Sign(Order order) {
  return static_cast<int>(order);
}

// What the byte walk gives: the order of the first differing bytes as unsigned values.
int ByteOrder(const char* first, const char* second) {
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  while (*a == *b && *a != 0) {
    ++a;
    ++b;
  }
  return (*a > *b) - (*a < *b);
}

// The bytes around a text are 0 (which must not end it early before its first byte) or
// 0xFF (which must not be taken for more of it after its terminator).
TEST(TextBlockPlaces, TextLengthAtEveryPlaceAndLength) {
  Area area;
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (const char around : {'\0', '\xFF'}) {
      for (std::size_t place = 0; place < MostPlace; ++place) {
        for (const std::size_t length : Lengths()) {
          const char* text = area.Text(place, length, around);
          ASSERT_EQ(TextLength(text), length)
              << "place " << place << ", bytes around " << static_cast<int>(around);
        }
      }
    }
  }
}

// Two texts at every pair of places: equal ones, ones that differ at every position by a
// byte from 128 up, and ones of which one is the start of the other. What lies after each
// terminator differs between the two and must not count.
TEST(TextBlockPlaces, TextCompareAtEveryPairOfPlaces) {
  Area firstArea;
  Area secondArea;
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t firstPlace = 0; firstPlace < MostFirstPlace; ++firstPlace) {
      for (const std::size_t secondPlace : SecondPlaces) {
        for (const std::size_t length : Lengths()) {
          SCOPED_TRACE("places " + std::to_string(firstPlace) + " and " +
                       std::to_string(secondPlace) + ", length " + std::to_string(length));
          char* first = firstArea.Text(firstPlace, length, 'X');
          char* second = secondArea.Text(secondPlace, length, 'Y');
          ASSERT_EQ(Sign(TextCompare(first, second)), 0);
          for (std::size_t at = 0; at < length; at = NextPosition(at, length)) {
            const char kept = second[at];
            second[at] = '\xE0';
            ASSERT_EQ(Sign(TextCompare(first, second)), -1) << "differing at " << at;
            ASSERT_EQ(Sign(TextCompare(second, first)), 1) << "differing at " << at;
            second[at] = 0;
            ASSERT_EQ(Sign(TextCompare(first, second)), ByteOrder(first, second))
                << "cut at " << at;
            ASSERT_EQ(Sign(TextCompare(second, first)), ByteOrder(second, first))
                << "cut at " << at;
            second[at] = kept;
          }
        }
      }
    }
  }
}

// The source at every place, the target at places of its own: exactly the text and its
// terminator land in the target, and no other byte of it changes; the source stays.
TEST(TextBlockPlaces, TextCopyWritesExactlyTheTextAtEveryPlace) {
  Area sourceArea;
  Area targetArea;
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t sourcePlace = 0; sourcePlace < MostPlace; ++sourcePlace) {
      for (const std::size_t targetPlace : {0, 1, 7, 8, 15, 16, 17, 31, 33}) {
        for (const std::size_t length : Lengths()) {
          SCOPED_TRACE("places " + std::to_string(sourcePlace) + " and " +
                       std::to_string(targetPlace) + ", length " + std::to_string(length));
          const char* source = sourceArea.Text(sourcePlace, length, '\xFF');
          const std::string sourceBefore(sourceArea.bytes, AreaSize);
          std::memset(targetArea.bytes, '\x55', AreaSize);
          TextCopy(source, targetArea.bytes + targetPlace);
          std::string expected(AreaSize, '\x55');
          expected.replace(targetPlace, length + 1, source, length + 1);
          ASSERT_EQ(std::string(targetArea.bytes, AreaSize), expected);
          ASSERT_EQ(std::string(sourceArea.bytes, AreaSize), sourceBefore);
        }
      }
    }
  }
}

// Lower-case letters inside the text and all around it: exactly the text's letters become
// capitals, in every walk, at every place and length.
TEST(TextBlockPlaces, TextToUpperChangesExactlyTheTextAtEveryPlace) {
  Area area;
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t place = 0; place < MostPlace; ++place) {
      for (const std::size_t length : Lengths()) {
        char* text = area.Text(place, length, 'x');
        std::string expected(area.bytes, AreaSize);
        for (std::size_t index = place; index < place + length; ++index) {
          expected[index] = static_cast<char>(expected[index] - 'a' + 'A');
        }
        TextToUpper(text);
        ASSERT_EQ(std::string(area.bytes, AreaSize), expected)
            << "place " << place << ", length " << length;
      }
    }
  }
}

// Blanks at the end of the text, from none to all of it, and blanks before it that are
// not the text's: the terminator lands after the last byte that is no blank, and nothing
// else changes.
TEST(TextBlockPlaces, TextTrimTrailingAtEveryPlace) {
  Area area;
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t place = 0; place < MostPlace; ++place) {
      for (const std::size_t length : Lengths()) {
        for (const std::size_t blanks : {std::size_t{0}, length / 2, length - length / 2, length}) {
          char* text = area.Text(place, length, ' ');
          std::memset(text + length - blanks, ' ', blanks);
          std::string expected(area.bytes, AreaSize);
          expected[place + length - blanks] = 0;
          TextTrimTrailing(text, ' ');
          ASSERT_EQ(std::string(area.bytes, AreaSize), expected)
              << "place " << place << ", length " << length << ", blanks " << blanks;
        }
      }
    }
  }
}

}  // namespace
