// std::from_chars behind a call of its own, as a program calls the library's parsers: a
// routine of another file, which the benchmark cannot inline, with the parsers' own
// arguments and a result of the same size.
#pragma once

#include <cstdint>

namespace bench {

struct CalledUnsigned {
  std::uint32_t value;
  bool error;
};

struct CalledSigned {
  std::int32_t value;
  bool error;
};

// Blanks and tabs, then the digits of text up to length, as the library's parsers take
// them.
CalledUnsigned FromCharsUnsigned(const char* text, std::uint32_t length);
CalledSigned FromCharsSigned(const char* text, std::uint32_t length);

}  // namespace bench
