// The text routines on texts that fill heap blocks to their last byte, at every place of
// their start and every length up to a few rounds: each result against a walk of one byte
// at a time, for memcheck to watch every read and write (valgrind --error-exitcode=1).
// The first argument says whether the program is expected to run under valgrind, which
// the library must have found out for itself: there it walks as it chose; natively, in
// every walk that this processor can run, each forced in turn.
//   text-heap-ends valgrind | native
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "library/processor/processor_features.hpp"
#include "tests/unit/text_walk_choices.hpp"

namespace {

constexpr std::size_t MostLength = 100;
constexpr std::size_t MostPlace = 32;

int failures = 0;

void Expect(bool holds, const char* what, std::size_t length, std::size_t place) {
  if (!holds) {
    std::printf("%s: wrong for length %zu at place %zu\n", what, length, place);
    ++failures;
  }
}

// A heap block of place + length + 1 bytes whose text starts at place and whose last byte
// is the terminator.
struct HeapText {
  HeapText(std::size_t place, std::size_t length, char pattern)
      : block(static_cast<char*>(std::malloc(place + length + 1))), text(block + place) {
    std::memset(block, 'q', place);
    for (std::size_t index = 0; index < length; ++index) {
      text[index] = static_cast<char>(pattern + index % 23);
    }
    text[length] = 0;
  }
  ~HeapText() { std::free(block); }
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;

  char* block;
  char* text;
};

int Sign(int value) {
  return (value > 0) - (value < 0);
}

void CheckOne(std::size_t length, std::size_t place) {
  HeapText first(place, length, 'a');
  Expect(TextLength(first.text) == length, "TextLength", length, place);
  // The second text at the end of a block of its own, at another place: equal, shorter,
  // and differing in its last byte.
  for (const std::size_t otherPlace : {std::size_t{0}, (place + 5) % MostPlace}) {
    HeapText second(otherPlace, length, 'a');
    Expect(TextCompare(first.text, second.text) == Order::Equal, "TextCompare, equal", length,
           place);
    if (length > 0) {
      second.text[length - 1] = '\xF0';
      Expect(TextCompare(first.text, second.text) == Order::Less, "TextCompare, differing", length,
             place);
      Expect(TextCompare(second.text, first.text) == Order::Greater, "TextCompare, differing",
             length, place);
      HeapText shorter(otherPlace, length - 1, 'a');
      Expect(Sign(static_cast<int>(TextCompare(shorter.text, first.text))) ==
                 Sign(std::strcmp(shorter.text, first.text)),
             "TextCompare, shorter", length, place);
    }
  }
  // A target of exactly the text's size, at the end of its block.
  char* target = static_cast<char*>(std::malloc(length + 1));
  TextCopy(first.text, target);
  Expect(std::memcmp(target, first.text, length + 1) == 0, "TextCopy", length, place);
  std::free(target);
  TextToUpper(first.text);
  const std::string capitals = [&] {
    std::string expected;
    for (std::size_t index = 0; index < length; ++index) {
      const char byte = static_cast<char>('a' + index % 23);
      expected += static_cast<char>(byte - 'a' + 'A');
    }
    return expected;
  }();
  Expect(first.text == capitals, "TextToUpper", length, place);
  std::memset(first.text + length / 2, ' ', length - length / 2);
  TextTrimTrailing(first.text, ' ');
  Expect(TextLength(first.text) == length / 2, "TextTrimTrailing", length, place);
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 2) {
    std::fprintf(stderr, "usage: text-heap-ends valgrind | native\n");
    return 2;
  }
  const bool underValgrind =
      (cotter::processor::Features() & cotter::processor::UnderValgrind) != 0;
  if (underValgrind != (std::strcmp(arguments[1], "valgrind") == 0)) {
    std::printf("the library takes the program to run %s valgrind\n",
                underValgrind ? "under" : "without");
    return 1;
  }
  std::vector<WalkChoice> walks = {{"as chosen", cotter::processor::Features()}};
  if (!underValgrind) {
    walks = WalkChoices();
  }
  for (const WalkChoice& walk : walks) {
    const ForcedWalk forced(walk);
    const int failuresBefore = failures;
    for (std::size_t length = 0; length <= MostLength; ++length) {
      for (std::size_t place = 0; place < MostPlace; ++place) {
        CheckOne(length, place);
      }
    }
    if (failures != failuresBefore) {
      std::printf("in the walk: %s\n", walk.name);
    }
  }
  return failures == 0 ? 0 : 1;
}
