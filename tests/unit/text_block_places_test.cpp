// The text routines read a text a block at a time (4 bytes on a 32-bit build) or, on a
// 64-bit build, in vectors of 16 or 32 bytes and aligned rounds of four of them,
// whichever the processor offers, or in blocks of 16 under valgrind. In every walk, at
// every place of a text in its blocks and rounds and every length around their widths
// and multiples, each routine gives what a walk of one byte at a time gives, and never
// takes a byte outside the text for one of its own nor writes one. The same holds for
// texts that start in the last bytes of a page and go on into the next, where the walks
// in vectors read differently.
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/console_test.hpp"
#include "tests/unit/text_walk_choices.hpp"

namespace {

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

// The smallest page of the processors that the library runs on, whose boundaries the
// walks keep to; the storage of the texts is aligned to it and spans two of them.
constexpr std::size_t PageSize = 4096;
alignas(PageSize) char Storage[2][2 * PageSize];

// A window of the storage on a boundary of every block width, holding a text at a place
// of one's choice with other bytes all around it.
struct Area {
  char* bytes;
  std::size_t size;

  // Fills the window with around, then writes a text of length bytes (none of them 0,
  // from pattern) and its terminator at place; gives the text.
  char* Text(std::size_t place, std::size_t length, char around, char pattern = 'a') const {
    std::memset(bytes, around, size);
    for (std::size_t index = 0; index < length; ++index) {
      bytes[place + index] = static_cast<char>(pattern + index % 23);
    }
    bytes[place + length] = 0;
    return bytes + place;
  }

  std::string Bytes() const { return std::string(bytes, size); }
};

// Where the texts of a test lie: a window of each of the two pages of storage, and the
// places of a text in it.
struct Placement {
  const char* name;
  std::size_t windowStart;
  std::size_t windowSize;
  std::vector<std::size_t> places;

  Area AreaIn(int storage) const { return {Storage[storage] + windowStart, windowSize}; }
};

std::vector<std::size_t> PlacesUpTo(std::size_t end) {
  std::vector<std::size_t> places;
  for (std::size_t place = 0; place < end; ++place) {
    places.push_back(place);
  }
  return places;
}

// Every place in a round of 64 and one more.
Placement InBlocks() {
  return {"in blocks", 0, 512, PlacesUpTo(65)};
}

// Places around a page boundary, each so many bytes before it (or after it, below 0), in a
// window that starts on a round's boundary.
Placement AcrossAPage(const std::vector<int>& before) {
  constexpr std::size_t Before = 384;
  std::vector<std::size_t> places;
  for (const int bytes : before) {
    places.push_back(static_cast<std::size_t>(static_cast<int>(Before) - bytes));
  }
  return {"across a page boundary", PageSize - Before, 768, places};
}

// Every place from 70 bytes before a page boundary to 4 after it: a text that starts there
// reaches the boundary in its first vector or the one after.
Placement AcrossAPage() {
  std::vector<int> before;
  for (int bytes = 70; bytes > -5; --bytes) {
    before.push_back(bytes);
  }
  return AcrossAPage(before);
}

std::vector<Placement> Placements() {
  return {InBlocks(), AcrossAPage()};
}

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
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (const Placement& placement : Placements()) {
      SCOPED_TRACE(placement.name);
      const Area area = placement.AreaIn(0);
      for (const char around : {'\0', '\xFF'}) {
        for (const std::size_t place : placement.places) {
          for (const std::size_t length : Lengths()) {
            const char* text = area.Text(place, length, around);
            ASSERT_EQ(TextLength(text), length)
                << "place " << place << ", bytes around " << static_cast<int>(around);
          }
        }
      }
    }
  }
}

// The places of the first text and of the second, as pairs of placements: every place in
// a vector of 32 and some against every place in a block of 16 and those that put the
// second apart from the first by each kind of distance in a vector of 32; and either text
// across a page boundary against the other at a few places. The second text is read at
// the first's distance, wherever it falls, and looked at first where it reaches into the
// next page: in its first vector, a vector after it, or a round.
struct ComparePlaces {
  Placement first;
  Placement second;
};

std::vector<ComparePlaces> ComparedPlaces() {
  Placement first = InBlocks();
  first.places = PlacesUpTo(41);
  Placement second = InBlocks();
  second.places = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                   12, 13, 14, 15, 16, 17, 19, 23, 29, 31, 32, 33};
  Placement few = InBlocks();
  few.places = {0, 1, 17, 33};
  std::vector<int> before = {0, -1, -3};
  for (int bytes = 1; bytes <= 40; ++bytes) {
    before.push_back(bytes);
  }
  for (int bytes = 45; bytes <= 240; bytes += 5) {
    before.push_back(bytes);
  }
  return {{first, second}, {AcrossAPage(before), few}, {few, AcrossAPage(before)}};
}

// Two texts at every pair of places: equal ones, ones that differ at every position by a
// byte from 128 up, and ones of which one is the start of the other. What lies after each
// terminator differs between the two and must not count.
TEST(TextBlockPlaces, TextCompareAtEveryPairOfPlaces) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (const ComparePlaces& places : ComparedPlaces()) {
      SCOPED_TRACE(std::string(places.first.name) + " against " + places.second.name);
      const Area firstArea = places.first.AreaIn(0);
      const Area secondArea = places.second.AreaIn(1);
      for (const std::size_t firstPlace : places.first.places) {
        for (const std::size_t secondPlace : places.second.places) {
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
}

// The source at every place, the target at places of its own: exactly the text and its
// terminator land in the target, and no other byte of it changes; the source stays.
TEST(TextBlockPlaces, TextCopyWritesExactlyTheTextAtEveryPlace) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (const Placement& placement : Placements()) {
      SCOPED_TRACE(placement.name);
      const Area sourceArea = placement.AreaIn(0);
      const Area targetArea = InBlocks().AreaIn(1);
      for (const std::size_t sourcePlace : placement.places) {
        for (const std::size_t targetPlace : {0, 1, 7, 8, 15, 16, 17, 31, 33}) {
          for (const std::size_t length : Lengths()) {
            SCOPED_TRACE("places " + std::to_string(sourcePlace) + " and " +
                         std::to_string(targetPlace) + ", length " + std::to_string(length));
            const char* source = sourceArea.Text(sourcePlace, length, '\xFF');
            const std::string sourceBefore = sourceArea.Bytes();
            std::memset(targetArea.bytes, '\x55', targetArea.size);
            TextCopy(source, targetArea.bytes + targetPlace);
            std::string expected(targetArea.size, '\x55');
            expected.replace(targetPlace, length + 1, source, length + 1);
            ASSERT_EQ(targetArea.Bytes(), expected);
            ASSERT_EQ(sourceArea.Bytes(), sourceBefore);
          }
        }
      }
    }
  }
}

// A source and a target in one buffer, side by side without overlapping: the target
// right after the source's terminator, or ending right before the source's first byte,
// at every place around the blocks. The walks read bytes past the source's terminator,
// where the copy may already have written; no byte of the target but the text's and no
// byte of the source may change.
TEST(TextBlockPlaces, TextCopyBesideItsSourceInOneBuffer) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    const Area area = InBlocks().AreaIn(1);
    for (const std::size_t place : PlacesUpTo(33)) {
      for (const std::size_t length : Lengths()) {
        if (place + 2 * (length + 1) > area.size) {
          continue;
        }
        for (const bool targetAfter : {true, false}) {
          SCOPED_TRACE("place " + std::to_string(place) + ", length " + std::to_string(length) +
                       (targetAfter ? ", target after" : ", target before"));
          const std::size_t sourcePlace = targetAfter ? place : place + length + 1;
          const char* source = area.Text(sourcePlace, length, '\x55', 'A');
          char* target = targetAfter ? area.bytes + sourcePlace + length + 1 : area.bytes + place;
          std::string expected = area.Bytes();
          expected.replace(static_cast<std::size_t>(target - area.bytes), length + 1, source,
                           length + 1);
          TextCopy(source, target);
          ASSERT_EQ(area.Bytes(), expected);
        }
      }
    }
  }
}

// Lower-case letters inside the text and all around it: exactly the text's letters become
// capitals, in every walk, at every place and length.
TEST(TextBlockPlaces, TextToUpperChangesExactlyTheTextAtEveryPlace) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (const Placement& placement : Placements()) {
      SCOPED_TRACE(placement.name);
      const Area area = placement.AreaIn(0);
      for (const std::size_t place : placement.places) {
        for (const std::size_t length : Lengths()) {
          char* text = area.Text(place, length, 'x');
          std::string expected = area.Bytes();
          for (std::size_t index = place; index < place + length; ++index) {
            expected[index] = static_cast<char>(expected[index] - 'a' + 'A');
          }
          TextToUpper(text);
          ASSERT_EQ(area.Bytes(), expected) << "place " << place << ", length " << length;
        }
      }
    }
  }
}

// Blanks at the end of the text, from none to all of it, and blanks before it that are
// not the text's: the terminator lands after the last byte that is no blank, and nothing
// else changes.
TEST(TextBlockPlaces, TextTrimTrailingAtEveryPlace) {
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (const Placement& placement : Placements()) {
      SCOPED_TRACE(placement.name);
      const Area area = placement.AreaIn(0);
      for (const std::size_t place : placement.places) {
        for (const std::size_t length : Lengths()) {
          for (const std::size_t blanks :
               {std::size_t{0}, length / 2, length - length / 2, length}) {
            char* text = area.Text(place, length, ' ');
            std::memset(text + length - blanks, ' ', blanks);
            std::string expected = area.Bytes();
            expected[place + length - blanks] = 0;
            TextTrimTrailing(text, ' ');
            ASSERT_EQ(area.Bytes(), expected)
                << "place " << place << ", length " << length << ", blanks " << blanks;
          }
        }
      }
    }
  }
}

}  // namespace

// A zero byte in the block just before a text must not end the text at a byte 01 of it:
// the borrow of a zero into the byte after it would mark that 01 as a terminator.
TEST(TextBlockPlaces, BytesOfOneAfterAZeroBeforeTheText) {
  static const char Ones[] = "\1\1a\1b";  // trimmed of its trailing 'b': "\1\1a\1"
  for (const WalkChoice& walk : WalkChoices()) {
    const ForcedWalk forced(walk);
    SCOPED_TRACE(walk.name);
    for (std::size_t place = 1; place < 40; ++place) {
      alignas(64) char buffer[96] = {};
      char* text = buffer + place;
      std::memcpy(text, Ones, sizeof Ones);
      ASSERT_EQ(TextLength(text), 5u) << "place " << place;
      char copy[8];
      std::memset(copy, 0x7F, sizeof copy);
      TextCopy(text, copy);
      ASSERT_EQ(std::memcmp(copy, Ones, sizeof Ones), 0) << "place " << place;
      ASSERT_EQ(Sign(TextCompare(text, "\1\1a\1c")), -1) << "place " << place;
      TextToUpper(text);
      ASSERT_EQ(std::memcmp(text, "\1\1A\1B", 6), 0) << "place " << place;
      TextTrimTrailing(text, 'B');
      ASSERT_EQ(std::memcmp(text, "\1\1A\1", 5), 0) << "place " << place;
    }
  }
}
