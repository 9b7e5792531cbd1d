#include "bench/called_parsers.hpp"

#include <charconv>

namespace bench {
namespace {

const char* PassBlanks(const char* text, const char* end) {
  while (text < end && (*text == ' ' || *text == '\t')) {
    ++text;
  }
  return text;
}

}  // namespace

CalledUnsigned FromCharsUnsigned(const char* text, std::uint32_t length) {
  const char* end = text + length;
  std::uint32_t value = 0;
  const auto result = std::from_chars(PassBlanks(text, end), end, value);
  return {value, result.ec != std::errc{}};
}

CalledSigned FromCharsSigned(const char* text, std::uint32_t length) {
  const char* end = text + length;
  std::int32_t value = 0;
  const auto result = std::from_chars(PassBlanks(text, end), end, value);
  return {value, result.ec != std::errc{}};
}

}  // namespace bench
