// std::from_chars behind a call of its own, as a program calls the library's parsers: a
// routine of another file, which the benchmark cannot inline, with the parsers' own
// arguments and a result of the same size.
#pragma once

#include <cstdint>

namespace bench {

template <typename Value>
struct Called {
  Value value;
  bool error;
};

// Blanks and tabs, then the digits of text up to length, as the library's parsers take
// them.
Called<std::uint32_t> FromCharsUnsigned(const char* text, std::uint32_t length);
Called<std::int32_t> FromCharsSigned(const char* text, std::uint32_t length);
Called<std::uint64_t> FromCharsUnsigned64(const char* text, std::uint32_t length);
Called<std::int64_t> FromCharsSigned64(const char* text, std::uint32_t length);

}  // namespace bench
