// A model of the decimal parsing rules, written from the rules: what ParseUnsigned and
// ParseSigned give for a text and a length, and the message line that ParseSigned writes;
// the same for ParseUnsigned64 and ParseSigned64, which keep the rules with limits of
// their own.
#pragma once

#include <cstdint>
#include <string>

namespace parsing_model {

struct Expected {
  std::uint64_t value;  // as the result's bits
  bool error;
  std::string message;  // what reaches the console
};

// What sets the parsers of one width apart: their limits and their overflow message.
struct Width {
  std::uint64_t mostUnsigned;
  std::uint64_t mostSignedMagnitude;  // that of the most negative value
  const char* overflowMessage;
};

inline constexpr Width Bits32{0xFFFFFFFFu, 0x80000000u, " <32-bit integer overflow>\r\n"};
inline constexpr Width Bits64{0xFFFFFFFFFFFFFFFFu, 0x8000000000000000u,
                              " <64-bit integer overflow>\r\n"};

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

struct Magnitude {
  std::uint64_t value;
  bool beyond;  // the run passed limit: every longer run is out of range as well
};

// The magnitude of the digit run from place on, up to limit.
inline Magnitude RunMagnitude(const std::string& text, std::size_t place, std::uint64_t limit) {
  std::uint64_t magnitude = 0;
  for (; place < text.size() && IsDigit(text[place]); ++place) {
    const auto digit = static_cast<std::uint64_t>(text[place] - '0');
    // magnitude * 10 + digit > limit, without going beyond 64 bits to find out.
    if (magnitude > (limit - digit) / 10) {
      return {0, true};
    }
    magnitude = magnitude * 10 + digit;
  }
  return {magnitude, false};
}

inline Expected UnsignedModel(const std::string& text, std::uint32_t length,
                              const Width& width = Bits32) {
  const std::size_t first = FirstNonBlank(text, length);
  if (first == std::string::npos) {
    return {0, true, ""};  // length 0 or blanks only
  }
  const Magnitude magnitude = RunMagnitude(text, first, width.mostUnsigned);
  if (magnitude.beyond) {
    return {0, true, ""};
  }
  return {magnitude.value, false, ""};
}

inline Expected SignedModel(const std::string& text, std::uint32_t length,
                            const Width& width = Bits32) {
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
  const Magnitude magnitude = RunMagnitude(text, place, width.mostSignedMagnitude);
  if (magnitude.beyond || (magnitude.value == width.mostSignedMagnitude && !negative)) {
    return {0, true, width.overflowMessage};
  }
  // The two's complement of the magnitude, in the width's bits.
  return {negative ? (0 - magnitude.value) & width.mostUnsigned : magnitude.value, false, ""};
}

}  // namespace parsing_model
