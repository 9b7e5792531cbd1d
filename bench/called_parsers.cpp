/*
 * Four exported functions share one template, which passes leading blanks and tabs and then has
 * std::from_chars read a decimal number into the integer type asked for. They differ only in that
 * type.
 */
#include "bench/called_parsers.hpp"

#include <charconv>

namespace bench {
namespace {

template <typename Value>
Called<Value> FromChars(const char* text, std::uint32_t length) {
  const char* end = text + length;
  while (text < end && (*text == ' ' || *text == '\t')) {
    ++text;
  }
  // std::from_chars leaves the value alone when it fails, so a failed parse returns 0 with error
  // set.
  Value value = 0;
  const auto result = std::from_chars(text, end, value);
  return {value, result.ec != std::errc{}};
}

}  // namespace

Called<std::uint32_t> FromCharsUnsigned(const char* text, std::uint32_t length) {
  return FromChars<std::uint32_t>(text, length);
}

Called<std::int32_t> FromCharsSigned(const char* text, std::uint32_t length) {
  return FromChars<std::int32_t>(text, length);
}

Called<std::uint64_t> FromCharsUnsigned64(const char* text, std::uint32_t length) {
  return FromChars<std::uint64_t>(text, length);
}

Called<std::int64_t> FromCharsSigned64(const char* text, std::uint32_t length) {
  return FromChars<std::int64_t>(text, length);
}

}  // namespace bench
