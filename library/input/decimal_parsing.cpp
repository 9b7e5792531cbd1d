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

// The first character among the first length that is not a blank, or nullptr when
// all of them are blanks. The terminator is no blank, so the search stops there.
const std::uint8_t* SkipBlanks(const std::uint8_t* text, std::uint32_t length) {
  // Most texts start with their digit or sign: every character above the space is told
  // from a blank with one comparison.
  if (length != 0 && text[0] > ' ') {
    return text;
  }
  // A branch for each kind of blank: both tested at once before one branch took a third
  // longer over nine blanks on 32-bit x86.
  const std::uint8_t* const end = text + length;
  for (const std::uint8_t* place = text; place != end; ++place) {
    if (*place != ' ' && *place != '\t') {
      return place;
    }
  }
  return nullptr;
}

struct DigitRun {
  std::uint32_t value;
  bool exceeded;  // the value went beyond the limit; digits were read no further
};

// Reads the digit run that starts at text, in 32 bits, the width of the result, which a
// 32-bit processor multiplies and adds in one step each. One more digit may follow a
// value below a tenth of limit whatever it is; at that tenth only a digit up to the last
// of limit; above it none. So the one comparison made for every digit is with the tenth,
// and the exact test behind it runs only where the value has come that far. A run that
// goes beyond limit cannot come back whatever follows, so reading stops there.
template <std::uint32_t Limit>
DigitRun ReadDigitRun(const std::uint8_t* text) {
  constexpr std::uint32_t Tenth = Limit / 10;
  constexpr std::uint32_t LastDigit = Limit % 10;
  std::uint32_t value = 0;
  for (std::uint32_t digit = *text - std::uint32_t{'0'}; digit < 10;
       digit = *++text - std::uint32_t{'0'}) {
    if (value >= Tenth) [[unlikely]] {
      if (value > Tenth || digit > LastDigit) {
        return {0, true};
      }
    }
    value = value * 10 + digit;
  }
  return {value, false};
}

// Out of the parser's way: called last, it leaves the parser nothing to keep for it. One
// routine for each message, each taking its text's address itself, so that the parser
// needs none: on a 32-bit position-independent build an address is found from the
// instruction pointer, which the parser would otherwise find on every call.
[[gnu::noinline, gnu::cold]] Result<std::int32_t> Complain(const char* message) {
  PutText(message);
  PutNewLine();
  return {0, true};
}

[[gnu::noinline, gnu::cold]] Result<std::int32_t> ComplainInvalid() {
  return Complain(InvalidIntegerMessage);
}

[[gnu::noinline, gnu::cold]] Result<std::int32_t> ComplainOverflow() {
  return Complain(OverflowMessage);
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
    return ComplainInvalid();
  }
  const DigitRun run = ReadDigitRun<MostSignedMagnitude>(place);
  if (run.exceeded || (run.value == MostSignedMagnitude && !negative)) {
    return ComplainOverflow();
  }
  // Negated as unsigned, so that the magnitude 2147483648 gives -2147483648 without
  // a signed overflow; the conversion to signed is modular.
  const std::uint32_t bits = negative ? 0u - run.value : run.value;
  return {static_cast<std::int32_t>(bits), false};
}
