// The command line less the program name.
#include "library/library.hpp"

namespace {

constexpr char Quote = '"';
constexpr char Blank = ' ';

// The closing partner of the quote just before from, or nullptr when the line ends
// first: a quote left open never runs past the terminator.
const char* ClosingQuote(const char* from) {
  for (const char* place = from; *place != 0; ++place) {
    if (*place == Quote) {
      return place;
    }
  }
  return nullptr;
}

// Where the tail starts: after the closing partner of the first quote, or after the
// first blank, whichever comes first. Only a blank separates; a tab is part of the
// name. nullptr when the program name runs to the end of the line.
const char* TailStart(const char* line) {
  for (const char* place = line; *place != 0; ++place) {
    if (*place == Quote) {
      const char* closing = ClosingQuote(place + 1);
      return closing == nullptr ? nullptr : closing + 1;
    }
    if (*place == Blank) {
      return place + 1;
    }
  }
  return nullptr;
}

}  // namespace

ArgumentTail GetArgumentTail(char* destination, std::uint32_t size) {
  const char* line = platform::GetCommandLineA();
  if (size != 0) {
    destination[0] = 0;
  }
  const char* tail = TailStart(line);
  if (tail == nullptr || *tail == 0) {
    return {true, false};
  }
  // Room for size - 1 bytes and the terminator; the rest of a longer tail is left out.
  std::uint32_t copied = 0;
  while (copied + 1 < size && tail[copied] != 0) {
    destination[copied] = tail[copied];
    ++copied;
  }
  if (size != 0) {
    destination[copied] = 0;
  }
  return {false, tail[copied] != 0};
}
