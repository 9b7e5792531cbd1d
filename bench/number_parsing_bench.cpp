// The parsers, of 32 and of 64 bits, against std::from_chars and strtol / strtoul (strtoll
// / strtoull) on the same texts. The
// library's parsers pass leading blanks themselves, as strtol does; std::from_chars
// takes none, so its side passes them with a loop of its own first. std::from_chars is a
// template of its header, which the compiler inlines into the loop that times it, where
// the library's parsers are called in the archive: so it is timed a second time behind a
// call of its own, in another file (called_parsers.cpp), as a program calls the library.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/called_parsers.hpp"
#include "bench/pairs.hpp"
#include "library/library.hpp"

namespace {

// The strto sides ignore length and read up to the terminator, so text must end in a zero byte
// just after its length characters. The pointer is not owned; the cases point at string literals,
// which outlive every run.
struct Text {
  const char* text;
  std::uint32_t length;
};

Text Of(const char* text) {
  return {text, static_cast<std::uint32_t>(std::strlen(text))};
}

// Stops at end, so a text of blanks alone yields an empty range, which std::from_chars reports as
// an error. The 15 characters of the unsigned "with blanks" case begin with 8 blanks, so the
// pointer returned is text + 8.
const char* PassBlanks(const char* text, const char* end) {
  while (text < end && (*text == ' ' || *text == '\t')) {
    ++text;
  }
  return text;
}

// The common form that every side turns its own result into, so that Run and Compare can treat all
// sides alike.
template <typename Value>
struct Parsed {
  Value value;
  bool error;
};

// A side is any type with a static Parse(Text). The text comes by value, so the pointer handed to
// Opaque belongs to this run and not to the table of cases.
template <typename Side>
void Run(benchmark::State& state, Text text) {
  for (auto _ : state) {
    bench::Opaque(text.text);
    auto parsed = Side::Parse(text);
    // Nothing else reads the result, so without this the compiler could drop the work of a side
    // whose code it sees whole, such as the inlined std::from_chars.
    benchmark::DoNotOptimize(parsed);
  }
}

struct UnsignedLibrary {
  static Parsed<std::uint32_t> Parse(Text t) {
    const Result<std::uint32_t> result = ParseUnsigned(t.text, t.length);
    return {result.value, result.error};
  }
};
struct UnsignedFromChars {
  static Parsed<std::uint32_t> Parse(Text t) {
    const char* end = t.text + t.length;
    // Stays 0 when std::from_chars finds no number or one out of range, since it writes the value
    // only on success.
    std::uint32_t value = 0;
    const auto result = std::from_chars(PassBlanks(t.text, end), end, value);
    return {value, result.ec != std::errc{}};
  }
};
// Passes the text on with its blanks, since the called function skips them itself; calling
// PassBlanks here as well would time that work twice.
struct UnsignedFromCharsCalled {
  static Parsed<std::uint32_t> Parse(Text t) {
    const bench::Called<std::uint32_t> result = bench::FromCharsUnsigned(t.text, t.length);
    return {result.value, result.error};
  }
};
struct UnsignedStrtoul {
  static Parsed<std::uint32_t> Parse(Text t) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(t.text, &end, 10);
    // strtoul sets end back to the start of the text when it converts nothing, even after passing
    // blanks, so equality means that no number was found. unsigned long has 32 or 64 bits by
    // platform; 4294967295, the largest case, fits both, and the cast keeps it.
    return {static_cast<std::uint32_t>(value), end == t.text};
  }
};

struct SignedLibrary {
  static Parsed<std::int32_t> Parse(Text t) {
    const Result<std::int32_t> result = ParseSigned(t.text, t.length);
    return {result.value, result.error};
  }
};
// For signed types std::from_chars takes a leading minus but no plus, while strtol takes both. A
// case with a plus sign would therefore make the check report a difference between sides.
struct SignedFromChars {
  static Parsed<std::int32_t> Parse(Text t) {
    const char* end = t.text + t.length;
    std::int32_t value = 0;
    const auto result = std::from_chars(PassBlanks(t.text, end), end, value);
    return {value, result.ec != std::errc{}};
  }
};
struct SignedFromCharsCalled {
  static Parsed<std::int32_t> Parse(Text t) {
    const bench::Called<std::int32_t> result = bench::FromCharsSigned(t.text, t.length);
    return {result.value, result.error};
  }
};
struct SignedStrtol {
  static Parsed<std::int32_t> Parse(Text t) {
    char* end = nullptr;
    const long value = std::strtol(t.text, &end, 10);
    // The smallest case, -2147483648, fits a long of 32 bits as well as one of 64, so the cast
    // changes no value.
    return {static_cast<std::int32_t>(value), end == t.text};
  }
};

struct Unsigned64Library {
  static Parsed<std::uint64_t> Parse(Text t) {
    const Result<std::uint64_t> result = ParseUnsigned64(t.text, t.length);
    return {result.value, result.error};
  }
};
struct Unsigned64FromChars {
  static Parsed<std::uint64_t> Parse(Text t) {
    const char* end = t.text + t.length;
    std::uint64_t value = 0;
    const auto result = std::from_chars(PassBlanks(t.text, end), end, value);
    return {value, result.ec != std::errc{}};
  }
};
struct Unsigned64FromCharsCalled {
  static Parsed<std::uint64_t> Parse(Text t) {
    const bench::Called<std::uint64_t> result = bench::FromCharsUnsigned64(t.text, t.length);
    return {result.value, result.error};
  }
};
struct Unsigned64Strtoull {
  static Parsed<std::uint64_t> Parse(Text t) {
    char* end = nullptr;
    // unsigned long long has at least 64 bits on every platform, unlike unsigned long, so
    // 18446744073709551615 is read whole.
    const unsigned long long value = std::strtoull(t.text, &end, 10);
    return {static_cast<std::uint64_t>(value), end == t.text};
  }
};

struct Signed64Library {
  static Parsed<std::int64_t> Parse(Text t) {
    const Result<std::int64_t> result = ParseSigned64(t.text, t.length);
    return {result.value, result.error};
  }
};
struct Signed64FromChars {
  static Parsed<std::int64_t> Parse(Text t) {
    const char* end = t.text + t.length;
    // The minus sign is read together with the digits, so -9223372036854775808 is reached without
    // first forming its positive twin, which the type cannot hold.
    std::int64_t value = 0;
    const auto result = std::from_chars(PassBlanks(t.text, end), end, value);
    return {value, result.ec != std::errc{}};
  }
};
struct Signed64FromCharsCalled {
  static Parsed<std::int64_t> Parse(Text t) {
    const bench::Called<std::int64_t> result = bench::FromCharsSigned64(t.text, t.length);
    return {result.value, result.error};
  }
};
struct Signed64Strtoll {
  static Parsed<std::int64_t> Parse(Text t) {
    char* end = nullptr;
    const long long value = std::strtoll(t.text, &end, 10);
    return {static_cast<std::int64_t>(value), end == t.text};
  }
};

struct Case {
  const char* name;
  Text text;
};

// "long" is the largest value, 2^32 - 1: one more would overflow and turn the case into a test of
// errors. These tables must stay above Registered and Checked, since the initializers of a file
// run from top to bottom and registration reads the tables at once.
const std::vector<Case> UnsignedCases = {
    {"short", Of("42")}, {"long", Of("4294967295")}, {"with blanks", Of(" \t   \t  1234567")}};
// The longest text here is the smallest value, -2^31, whose magnitude is one more than the largest
// positive value.
const std::vector<Case> SignedCases = {
    {"short", Of("-42")}, {"long", Of("-2147483648")}, {"with blanks", Of(" \t   \t -1234567")}};
// The longest texts of 64 bits, twice the digits of the 32-bit ones.
const std::vector<Case> Unsigned64Cases = {{"short", Of("42")},
                                           {"long", Of("18446744073709551615")},
                                           {"with blanks", Of(" \t   \t  1234567")}};
const std::vector<Case> Signed64Cases = {{"short", Of("-42")},
                                         {"long", Of("-9223372036854775808")},
                                         {"with blanks", Of(" \t   \t -1234567")}};

// Registers four sides for each case under the same routine and case name, which is what sets them
// side by side. The template arguments must come in the order library, inlined, called, strto: all
// sides have the same form, so the compiler would accept a swap and the times would carry the
// wrong labels.
template <typename Library, typename FromChars, typename Called, typename Strto>
void RegisterRoutine(const char* routine, const char* strto, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    bench::RegisterSide(routine, c.name, bench::LibrarySide, Run<Library>, c.text);
    bench::RegisterSide(routine, c.name, "std::from_chars", Run<FromChars>, c.text);
    bench::RegisterSide(routine, c.name, "std::from_chars, called", Run<Called>, c.text);
    bench::RegisterSide(routine, c.name, strto, Run<Strto>, c.text);
  }
}

// The lambda runs while the program's statics are initialized, which registers the sides before
// main; the bool exists to give it an initializer to run in.
const bool Registered = [] {
  RegisterRoutine<UnsignedLibrary, UnsignedFromChars, UnsignedFromCharsCalled, UnsignedStrtoul>(
      "ParseUnsigned", "strtoul", UnsignedCases);
  RegisterRoutine<SignedLibrary, SignedFromChars, SignedFromCharsCalled, SignedStrtol>(
      "ParseSigned", "strtol", SignedCases);
  RegisterRoutine<Unsigned64Library, Unsigned64FromChars, Unsigned64FromCharsCalled,
                  Unsigned64Strtoull>("ParseUnsigned64", "strtoull", Unsigned64Cases);
  RegisterRoutine<Signed64Library, Signed64FromChars, Signed64FromCharsCalled, Signed64Strtoll>(
      "ParseSigned64", "strtoll", Signed64Cases);
  return true;
}();

// Returns the first difference found, or an empty string when value and error agree on all cases.
// Both sides must parse to the same integer type, or the comparison would convert one of the
// values.
template <typename Library, typename Reference>
std::string Compare(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto mine = Library::Parse(c.text);
    const auto theirs = Reference::Parse(c.text);
    if (mine.value != theirs.value || mine.error != theirs.error) {
      return std::string(c.text.text) + " gives " + std::to_string(mine.value) + " against " +
             std::to_string(theirs.value);
    }
  }
  return {};
}

// The library's parser is held against each of its three references in turn. The texts are joined,
// so the result is empty only when all twelve comparisons agree, and otherwise holds up to one
// message from each.
const bool Checked = bench::RegisterCheck("number parsing", [] {
  return Compare<UnsignedLibrary, UnsignedFromChars>(UnsignedCases) +
         Compare<UnsignedLibrary, UnsignedFromCharsCalled>(UnsignedCases) +
         Compare<UnsignedLibrary, UnsignedStrtoul>(UnsignedCases) +
         Compare<SignedLibrary, SignedFromChars>(SignedCases) +
         Compare<SignedLibrary, SignedFromCharsCalled>(SignedCases) +
         Compare<SignedLibrary, SignedStrtol>(SignedCases) +
         Compare<Unsigned64Library, Unsigned64FromChars>(Unsigned64Cases) +
         Compare<Unsigned64Library, Unsigned64FromCharsCalled>(Unsigned64Cases) +
         Compare<Unsigned64Library, Unsigned64Strtoull>(Unsigned64Cases) +
         Compare<Signed64Library, Signed64FromChars>(Signed64Cases) +
         Compare<Signed64Library, Signed64FromCharsCalled>(Signed64Cases) +
         Compare<Signed64Library, Signed64Strtoll>(Signed64Cases);
});

}  // namespace
