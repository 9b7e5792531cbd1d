// TextLength, TextCompare and TextCopy read a text a block at a time (16 bytes on a
// 64-bit build, 4 on a 32-bit one). At every place of a text in its block and every length
// around the block's width and its multiples, each gives what a walk of one byte at a time
// gives, and never takes a byte outside the text for one of its own.
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/console_test.hpp"

namespace {

constexpr std::size_t MostPlace = 33;  // every place in two blocks of 16 and one more
constexpr std::size_t AreaSize = 256;

std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 40; ++length) {
    lengths.push_back(length);
  }
  for (const std::size_t length : {47, 48, 49, 63, 64, 65, 127, 128, 129}) {
    lengths.push_back(length);
  }
  return lengths;
}

// A buffer on a boundary of every block width, holding a text at a place of one's choice
// with other bytes all around it.
struct alignas(64) Area {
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

// Two texts at every pair of places: equal ones, ones that differ at every position by a
// byte from 128 up, and ones of which one is the start of the other. What lies after each
// terminator differs between the two and must not count.
TEST(TextBlockPlaces, TextCompareAtEveryPairOfPlaces) {
  Area firstArea;
  Area secondArea;
  for (std::size_t firstPlace = 0; firstPlace < MostPlace; ++firstPlace) {
    for (std::size_t secondPlace = 0; secondPlace <= 17; ++secondPlace) {
      for (const std::size_t length : Lengths()) {
        SCOPED_TRACE("places " + std::to_string(firstPlace) + " and " +
                     std::to_string(secondPlace) + ", length " + std::to_string(length));
        char* first = firstArea.Text(firstPlace, length, 'X');
        char* second = secondArea.Text(secondPlace, length, 'Y');
        ASSERT_EQ(Sign(TextCompare(first, second)), 0);
        for (std::size_t at = 0; at < length; ++at) {
          const char kept = second[at];
          second[at] = '\xE0';
          ASSERT_EQ(Sign(TextCompare(first, second)), -1) << "differing at " << at;
          ASSERT_EQ(Sign(TextCompare(second, first)), 1) << "differing at " << at;
          second[at] = 0;
          ASSERT_EQ(Sign(TextCompare(first, second)), ByteOrder(first, second)) << "cut at " << at;
          ASSERT_EQ(Sign(TextCompare(second, first)), ByteOrder(second, first)) << "cut at " << at;
          second[at] = kept;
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
  for (std::size_t sourcePlace = 0; sourcePlace < MostPlace; ++sourcePlace) {
    for (const std::size_t targetPlace : {0, 1, 7, 8, 15, 16, 17}) {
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

}  // namespace
