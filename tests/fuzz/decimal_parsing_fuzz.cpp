// ParseUnsigned and ParseSigned on any text and any length, against a model of the
// parsing rules: results, error indicators and the message lines on the console.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

struct Expected {
  std::uint64_t value;  // as the result's bits
  bool error;
  std::string message;  // what reaches the console
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The position of the first character that is not a blank among the first length
// characters of the text, the terminator counted as a character; npos when all of
// them are blanks.
std::size_t FirstNonBlank(const std::string& text, std::uint32_t length) {
  for (std::size_t place = 0; place < length; ++place) {
    if (place == text.size() || !IsBlank(text[place])) {
      return place;
    }
  }
  return std::string::npos;
}

// The magnitude of the digit run from place on, stopped once it passes limit (then
// it is limit + 1): every longer run is out of range as well.
std::uint64_t RunMagnitude(const std::string& text, std::size_t place, std::uint64_t limit) {
  std::uint64_t magnitude = 0;
  for (; place < text.size() && IsDigit(text[place]); ++place) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[place] - '0');
    if (magnitude > limit) {
      return limit + 1;
    }
  }
  return magnitude;
}

Expected UnsignedModel(const std::string& text, std::uint32_t length) {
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

Expected SignedModel(const std::string& text, std::uint32_t length) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Lengths around the text's own, often; any 32-bit length, sometimes.
  const bool nearLength = input.ConsumeBool();
  const std::uint32_t rawLength = input.ConsumeIntegral<std::uint32_t>();
  const std::string text = UpToTerminator(input.ConsumeRemainingBytesAsString());
  const std::uint32_t length =
      nearLength ? rawLength % static_cast<std::uint32_t>(text.size() + 3) : rawLength;
  const ExactText buffer(text);

  simulated::Reset();
  const Result<std::uint32_t> unsignedResult = ParseUnsigned(buffer.data(), length);
  const Expected unsignedExpected = UnsignedModel(text, length);
  Require(unsignedResult.value == unsignedExpected.value, "ParseUnsigned's value");
  Require(unsignedResult.error == unsignedExpected.error, "ParseUnsigned's error indicator");
  Require(simulated::ConsoleOutput().empty(), "ParseUnsigned writes nothing");

  const Result<std::int32_t> signedResult = ParseSigned(buffer.data(), length);
  const Expected signedExpected = SignedModel(text, length);
  Require(static_cast<std::uint32_t>(signedResult.value) == signedExpected.value,
          "ParseSigned's value");
  Require(signedResult.error == signedExpected.error, "ParseSigned's error indicator");
  Require(simulated::ConsoleOutput() == signedExpected.message, "ParseSigned's message line");

  Require(std::string(buffer.data()) == text, "the parsers leave the text as it was");
  for (const char c : text) {
    Require(IsDecimalDigit(static_cast<std::uint8_t>(c)) == IsDigit(c), "IsDecimalDigit");
  }
  return 0;
}
