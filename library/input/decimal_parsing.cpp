// Decimal text to 32-bit values.
//
// The length given with a text bounds only the search for its first character that
// is not a blank; the sign and the digits are read from the text itself, up to the
// first character that is not a digit, and the terminator always ends them. So no
// parser reads past the terminator, whatever length it is given.
#include "library/library.hpp"

namespace {

constexpr char InvalidIntegerMessage[] = " <invalid integer>";
constexpr char OverflowMessage[] = " <32-bit integer overflow>";

constexpr std::uint32_t MostUnsigned = 0xFFFFFFFFu;
// The largest magnitude that a signed result can have: that of -2147483648.
constexpr std::uint32_t MostSignedMagnitude = 0x80000000u;

bool IsBlank(std::uint8_t character) {
  return character == ' ' || character == '\t';
}

// The first character among the first length that is not a blank, or nullptr when
// all of them are blanks. The terminator is no blank, so the search stops there.
const std::uint8_t* SkipBlanks(const std::uint8_t* text, std::uint32_t length) {
  // Most texts start with their digit or sign: every character above the space is told
  // from a blank with one comparison.
  if (length != 0 && text[0] > ' ') {
    return text;
  }
  for (std::uint32_t index = 0; index < length; ++index) {
    if (!IsBlank(text[index])) {
      return text + index;
    }
  }
  return nullptr;
}

struct DigitRun {
  std::uint32_t value;
  bool exceeded;  // the value went beyond the limit; digits were read no further
};

// Reads the digit run that starts at text. The value is kept in 64 bits, where one
// more digit cannot wrap it, so a single comparison per digit finds the run going
// beyond limit; whatever follows then cannot bring it back, so reading stops there.
template <std::uint32_t Limit>
DigitRun ReadDigitRun(const std::uint8_t* text) {
  std::uint64_t value = 0;
  for (std::uint32_t digit = *text - std::uint32_t{'0'}; digit < 10;
       digit = *++text - std::uint32_t{'0'}) {
    value = value * 10 + digit;
    if (value > Limit) {
      return {0, true};
    }
  }
  return {static_cast<std::uint32_t>(value), false};
}

// Out of the parser's way: called last, it leaves the parser nothing to keep for it.
[[gnu::noinline, gnu::cold]] Result<std::int32_t> Complain(const char* message) {
  PutText(message);
  PutNewLine();
  return {0, true};
}

}  // namespace

bool IsDecimalDigit(std::uint8_t character) {
  return character >= '0' && character <= '9';
}

Result<std::uint32_t> ParseUnsigned(const char* text, std::uint32_t length) {
  const std::uint8_t* first = SkipBlanks(reinterpret_cast<const std::uint8_t*>(text), length);
  if (first == nullptr) {
    return {0, true};  // length 0, or blanks only
  }
  // A sign is no digit: "-5" is a run of no digits, 0 without error.
  const DigitRun run = ReadDigitRun<MostUnsigned>(first);
  return {run.value, run.exceeded};
}

Result<std::int32_t> ParseSigned(const char* text, std::uint32_t length) {
  const std::uint8_t* place = SkipBlanks(reinterpret_cast<const std::uint8_t*>(text), length);
  if (place == nullptr) {
    return {0, false};  // length 0, or blanks only: nothing typed is no error here
  }
  const bool negative = *place == '-';
  if (negative || *place == '+') {
    ++place;
  }
  if (!IsDecimalDigit(*place)) {
    return Complain(InvalidIntegerMessage);
  }
  const DigitRun run = ReadDigitRun<MostSignedMagnitude>(place);
  if (run.exceeded || (run.value == MostSignedMagnitude && !negative)) {
    return Complain(OverflowMessage);
  }
  // Negated as unsigned, so that the magnitude 2147483648 gives -2147483648 without
  // a signed overflow; the conversion to signed is modular.
  const std::uint32_t bits = negative ? 0u - run.value : run.value;
  return {static_cast<std::int32_t>(bits), false};
}
