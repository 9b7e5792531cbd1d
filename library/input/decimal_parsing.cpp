// Decimal text to 32-bit and 64-bit values, by the same rules, each width with its own
// limits.
//
// The length given with a text bounds only the search for its first character that
// is not a blank; the sign and the digits are read from the text itself, up to the
// first character that is not a digit, and the terminator always ends them. So no
// parser reads past the terminator, whatever length it is given.
#include <limits>
#include <type_traits>

#include "library/library.hpp"

namespace {

constexpr char InvalidIntegerMessage[] = " <invalid integer>";
constexpr char OverflowMessage[] = " <32-bit integer overflow>";
constexpr char Overflow64Message[] = " <64-bit integer overflow>";

// The limits of each width: 4294967295 or 18446744073709551615 unsigned, and the largest
// magnitude that a signed result can have, that of -2147483648 or of -9223372036854775808.
template <typename Unsigned>
constexpr Unsigned MostUnsigned = std::numeric_limits<Unsigned>::max();
template <typename Signed>
constexpr std::make_unsigned_t<Signed> MostSignedMagnitude =
    std::make_unsigned_t<Signed>{std::numeric_limits<Signed>::max()} + 1;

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

template <typename Value>
struct DigitRun {
  Value value;
  bool exceeded;  // the value went beyond the limit; digits were read no further
};

// Reads the digit run that starts at text, in the width of the result: a 32-bit result in
// 32 bits, which a 32-bit processor multiplies and adds in one step each. One more digit
// may follow a value below a tenth of limit whatever it is; at that tenth only a digit up
// to the last of limit; above it none. So the one comparison made for every digit is with
// the tenth, and the exact test behind it runs only where the value has come that far. A
// run that goes beyond limit cannot come back whatever follows, so reading stops there.
template <auto Limit>
DigitRun<decltype(Limit)> ReadDigitRun(const std::uint8_t* text) {
  using Value = decltype(Limit);
  constexpr Value Tenth = Limit / 10;
  constexpr Value LastDigit = Limit % 10;
  // The first digit is the value so far, with nothing to multiply: below the tenth of
  // every limit.
  const std::uint32_t first = *text - std::uint32_t{'0'};
  if (first >= 10) {
    return {0, false};
  }
  Value value = first;
  for (std::uint32_t digit = *++text - std::uint32_t{'0'}; digit < 10;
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
// routine for each message and width, each taking its text's address itself, so that the
// parser needs none: on a 32-bit position-independent build an address is found from
// the instruction pointer, which the parser would otherwise find on every call.
template <typename Signed>
[[gnu::noinline, gnu::cold]] Result<Signed> Complain(const char* message) {
  PutText(message);
  PutNewLine();
  return {0, true};
}

template <typename Signed>
[[gnu::noinline, gnu::cold]] Result<Signed> ComplainInvalid() {
  return Complain<Signed>(InvalidIntegerMessage);
}

template <typename Signed>
[[gnu::noinline, gnu::cold]] Result<Signed> ComplainOverflow() {
  return Complain<Signed>(sizeof(Signed) == 8 ? Overflow64Message : OverflowMessage);
}

template <typename Unsigned>
Result<Unsigned> ParseUnsignedOf(const char* text, std::uint32_t length) {
  const std::uint8_t* first = SkipBlanks(reinterpret_cast<const std::uint8_t*>(text), length);
  if (first == nullptr) {
    return {0, true};  // length 0, or blanks only
  }
  // A sign is no digit: "-5" is a run of no digits, 0 without error.
  const auto run = ReadDigitRun<MostUnsigned<Unsigned>>(first);
  return {run.value, run.exceeded};
}

template <typename Signed>
Result<Signed> ParseSignedOf(const char* text, std::uint32_t length) {
  using Magnitude = std::make_unsigned_t<Signed>;
  constexpr Magnitude MostMagnitude = MostSignedMagnitude<Signed>;
  const std::uint8_t* place = SkipBlanks(reinterpret_cast<const std::uint8_t*>(text), length);
  if (place == nullptr) {
    return {0, false};  // length 0, or blanks only: nothing typed is no error here
  }
  const bool negative = *place == '-';
  if (negative || *place == '+') {
    ++place;
  }
  if (!IsDecimalDigit(*place)) {
    return ComplainInvalid<Signed>();
  }
  const auto run = ReadDigitRun<MostMagnitude>(place);
  if (run.exceeded || (run.value == MostMagnitude && !negative)) {
    return ComplainOverflow<Signed>();
  }
  // Negated as unsigned, so that the largest magnitude gives the most negative value
  // without a signed overflow; the conversion to signed is modular.
  const Magnitude bits = negative ? Magnitude{0} - run.value : run.value;
  return {static_cast<Signed>(bits), false};
}

}  // namespace

bool IsDecimalDigit(std::uint8_t character) {
  return character >= '0' && character <= '9';
}

Result<std::uint32_t> ParseUnsigned(const char* text, std::uint32_t length) {
  return ParseUnsignedOf<std::uint32_t>(text, length);
}

Result<std::int32_t> ParseSigned(const char* text, std::uint32_t length) {
  return ParseSignedOf<std::int32_t>(text, length);
}

Result<std::uint64_t> ParseUnsigned64(const char* text, std::uint32_t length) {
  return ParseUnsignedOf<std::uint64_t>(text, length);
}

Result<std::int64_t> ParseSigned64(const char* text, std::uint32_t length) {
  return ParseSignedOf<std::int64_t>(text, length);
}
