// A model of the decimal parsing rules, written from the rules: what ParseUnsigned and
// ParseSigned give for a text and a length, and the message line that ParseSigned writes.
#pragma once

#include <cstdint>
#include <string>

namespace parsing_model {

struct Expected {
  std::uint64_t value;  // as the result's bits
  bool error;
  std::string message;  // what reaches the console
};

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The position of the first character that is not a blank among the first length
// characters of the text, the terminator counted as a character; npos when all of
// them are blanks.
inline std::size_t FirstNonBlank(const std::string& text, std::uint32_t length) {
  for (std::size_t place = 0; place < length; ++place) {
    if (place == text.size() || !IsBlank(text[place])) {
      return place;
    }
  }
  return std::string::npos;
}

// The magnitude of the digit run from place on, stopped once it passes limit (then
// it is limit + 1): every longer run is out of range as well.
inline std::uint64_t RunMagnitude(const std::string& text, std::size_t place, std::uint64_t limit) {
  std::uint64_t magnitude = 0;
  for (; place < text.size() && IsDigit(text[place]); ++place) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[place] - '0');
    if (magnitude > limit) {
      return limit + 1;
    }
  }
  return magnitude;
}

inline Expected UnsignedModel(const std::string& text, std::uint32_t length) {
  const std::size_t first = FirstNonBlank(text, length);
  if (first == std::string::npos) {
    return {0, true, ""};  // length 0 or blanks only
  }
  const std::uint64_t magnitude = RunMagnitude(text, first, 0xFFFFFFFF);
  if (magnitude > 0xFFFFFFFF) {
    return {0, true, ""};
  }
  return {magnitude, false, ""};
}

inline Expected SignedModel(const std::string& text, std::uint32_t length) {
  std::size_t place = FirstNonBlank(text, length);
  if (place == std::string::npos) {
    return {0, false, ""};
  }
  bool negative = false;
  if (place < text.size() && (text[place] == '-' || text[place] == '+')) {
    negative = text[place] == '-';
    ++place;
  }
  if (place == text.size() || !IsDigit(text[place])) {
    return {0, true, " <invalid integer>\r\n"};
  }
  const std::uint64_t magnitude = RunMagnitude(text, place, 0x80000000);
  if (magnitude <= 0x7FFFFFFF) {
    return {negative ? (0x100000000 - magnitude) & 0xFFFFFFFF : magnitude, false, ""};
  }
  if (negative && magnitude == 0x80000000) {
    return {0x80000000, false, ""};
  }
  return {0, true, " <32-bit integer overflow>\r\n"};
}

}  // namespace parsing_model
