// Calls every deterministic routine of the library with a fixed set of inputs on the
// simulated platform and writes what each gave, so that the outputs of the builds can
// be compared byte for byte:
//   conformance <report file>
// Fields that hold addresses, which differ between builds, are written as {name}.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/diag/diagnostics.hpp"
#include "library/internal.hpp"
#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"
#include "tests/conformance/conformance_report.hpp"
#include "tests/unit/diag_probes.hpp"
#include "tests/unit/listing_text.hpp"

namespace {

// Gathers the sections and cases in the order in which main runs them. The file is written from it
// at the very end, so a run that breaks off leaves no partial report.
ConformanceReport Report;

// The text with each value of fields (an address) replaced by its {name}.
std::string Placeheld(std::string text, const Fields& fields) {
  // The fields are replaced one after the other, in the order given. Where one value could be part
  // of another, the longer one has to come first.
  for (const auto& [name, value] : fields) {
    const std::string placeholder = "{" + name + "}";
    // The search goes on behind the placeholder just put in, so it is not searched again for the
    // same value. A value must not be empty: an empty one is found at every position, and the loop
    // would not end.
    for (std::size_t at = text.find(value); at != std::string::npos;
         at = text.find(value, at + placeholder.size())) {
      text.replace(at, value.size(), placeholder);
    }
  }
  return text;
}

// Runs one call on a fresh simulated console and reports what reached it once the
// output held is written out, with the addresses of fields as placeholders.
template <typename Call>
void Case(const std::string& title, Call call, const Fields& fields = {}) {
  // The order matters. Reset clears away what the case before left, the call runs, and what the
  // library still holds is written out before the console is read. Without the flush, the end of
  // this case's output would turn up in a later case. The call's results are taken before this
  // flush, so a call that counts writes has to flush for itself, as Writes does.
  platform::simulated::Reset();
  const std::string results = call();
  FlushOutput();
  Report.Case(title, Placeheld(platform::simulated::ConsoleOutput(), fields), results);
}

// For unsigned values and those known not to be negative. A negative one would be converted first:
// -1 would come out as 18446744073709551615. SignedNumber is there for the others.
std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

std::string SignedNumber(std::int64_t value) {
  return std::to_string(value);
}

template <typename Value>
std::string Outcome(const Result<Value>& result) {
  // The value is reported even beside an error, so that builds are also held to the same value
  // after a failure.
  return std::to_string(result.value) + (result.error ? ", error" : ", no error");
}

// The console writes of the call, once the output held is written out.
std::string Writes() {
  // Output still held has not reached WriteConsoleA, so counting before the flush would miss it.
  // The flush in Case then finds nothing more to write.
  FlushOutput();
  return Number(
             platform::simulated::CallsOf(platform::simulated::Operation::WriteConsoleA).size()) +
         " writes";
}

// The text of count bytes from 1 on, each byte value once.
std::string EveryByteFrom(std::uint32_t first) {
  std::string text;
  // The counter is wider than a byte because a byte would go from 255 back to 0 and never reach
  // the end. Callers here start at 1, which gives 255 characters and no null that would end the
  // text early.
  for (std::uint32_t byte = first; byte < 256; ++byte) {
    text += static_cast<char>(byte);
  }
  return text;
}

void NumberOutput() {
  Report.Section("decimal output", Scope::EveryBuild);
  // The values lie where the count of digits changes (9 and 10, 99 and 100), where a zero stands
  // inside or behind (100, 1000000000), and at the top bit and the upper limit of 32 bits.
  for (std::uint32_t value :
       {0u, 1u, 9u, 10u, 99u, 100u, 123456789u, 1000000000u, 2147483648u, 4294967295u}) {
    Case("PutUnsigned(" + Number(value) + ")", [&] {
      PutUnsigned(value);
      return Writes();
    });
  }
  // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int: with a
  // minus before it the literal would have a wider type, and the list would no longer be of one
  // type. It is also the one value whose negation does not fit 32 bits.
  for (std::int32_t value : {0, 1, -1, 7, 42, -42, -1000000000, 2147483647, -2147483647 - 1}) {
    Case("PutSigned(" + SignedNumber(value) + ")", [&] {
      PutSigned(value);
      return Writes();
    });
  }

  Report.Section("hexadecimal output", Scope::EveryBuild);
  // 300 is 12C, more than one byte holds, so the sized routine shows what it does with the digits
  // above its size. FFFFFFD6 is the bit pattern of -42.
  const std::uint32_t values[] = {0, 5, 42, 255, 300, 0xFFFF, 0x12345678, 0xFFFFFFD6, 0xFFFFFFFF};
  for (std::uint32_t value : values) {
    Case("PutHex(" + Number(value) + ")", [&] {
      PutHex(value);
      return Writes();
    });
    // Besides the usual sizes 1, 2 and 4 come some that match no ordinary operand, such as 3 and
    // FFFFFFFF, to record what the routine makes of them.
    for (std::uint32_t size : {0u, 1u, 2u, 3u, 4u, 8u, 0xFFFFFFFFu}) {
      Case("PutHexSized(" + Number(value) + ", " + Number(size) + ")", [&] {
        PutHexSized(value, size);
        return Writes();
      });
    }
  }
  // 17 is 11 in hexadecimal, so the bytes are 00, 11, 22 and so on to FF: sixteen cases that show
  // each hexadecimal digit in both places.
  for (std::uint32_t byte = 0; byte < 256; byte += 17) {
    Case("PutHexByte(" + Number(byte) + ")", [&] {
      PutHexByte(static_cast<std::uint8_t>(byte));
      return Writes();
    });
  }

  Report.Section("binary output", Scope::EveryBuild);
  // A5A5 mixes ones and zeros in both bytes and leaves the upper half 0; 80000001 has just the
  // first and the last bit set, so a lost or shifted bit shows.
  for (std::uint32_t value : {0u, 1u, 42u, 0xA5A5u, 0x80000001u, 0xFFFFFFFFu}) {
    Case("PutBinary(" + Number(value) + ")", [&] {
      PutBinary(value);
      return Writes();
    });
    for (std::uint32_t size : {0u, 1u, 2u, 3u, 4u, 8u}) {
      Case("PutBinarySized(" + Number(value) + ", " + Number(size) + ")", [&] {
        PutBinarySized(value, size);
        return Writes();
      });
    }
  }
}

// 64-bit output: the limits of both types, 0 and 1 either way, and the places where the
// digits and the halves of a value part.
void NumberOutput64() {
  Report.Section("64-bit decimal output", Scope::EveryBuild);
  // 99999999 and 100000000 are the last number of eight digits and the first of nine. FFFFFFFF
  // fills the low half, and 100000000 in hexadecimal leaves it 0 with 1 in the high half.
  // 10000000000000000000 is the smallest number of twenty digits and already too large for a
  // signed 64-bit type, hence its suffix.
  for (std::uint64_t value :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{99999999}, std::uint64_t{100000000},
        std::uint64_t{0xFFFFFFFF}, std::uint64_t{0x100000000}, std::uint64_t{10000000000000000000u},
        std::uint64_t{UINT64_MAX}}) {
    Case("PutUnsigned64(" + Number(value) + ")", [&] {
      PutUnsigned64(value);
      return Writes();
    });
  }
  // -2147483649 is one below what 32 bits hold, and 4294967296 has a low half of 0. INT64_MIN has
  // no positive counterpart in its type, while INT64_MIN + 1 still has one, so the two stand on
  // either side of that edge.
  for (std::int64_t value :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{-2147483649},
        std::int64_t{4294967296}, INT64_MAX, INT64_MIN + 1, INT64_MIN}) {
    Case("PutSigned64(" + SignedNumber(value) + ")", [&] {
      PutSigned64(value);
      return Writes();
    });
  }

  Report.Section("64-bit hexadecimal and binary output", Scope::EveryBuild);
  // 0123456789ABCDEF has sixteen different digits, so digits in the wrong order show, and it
  // begins with a 0, which shows how leading zeros are treated.
  for (std::uint64_t value : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0xFFFFFFFF},
                              std::uint64_t{0x100000000}, std::uint64_t{0x0123456789ABCDEF},
                              std::uint64_t{0x8000000000000001}, std::uint64_t{UINT64_MAX}}) {
    Case("PutHex64(" + Number(value) + ")", [&] {
      PutHex64(value);
      return Writes();
    });
    Case("PutBinary64(" + Number(value) + ")", [&] {
      PutBinary64(value);
      return Writes();
    });
  }
}

void TextOutput() {
  Report.Section("texts and characters", Scope::EveryBuild);
  // All 256 bytes go into one case, so the count of writes also records how single characters are
  // gathered. Byte 0 is covered here because no null-ended text can carry it.
  Case("PutChar of every byte from 0 to 255", [] {
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      PutChar(static_cast<std::uint8_t>(byte));
    }
    return Writes();
  });
  // The texts are kept as strings and passed by c_str, which ends them with a null. The last has
  // 255 characters, which also gives TextLength something longer to count.
  for (const std::string& text : {std::string(), std::string("abc"), std::string("\r\n"),
                                  std::string(" <text> "), EveryByteFrom(1)}) {
    Case("PutText(" + ConformanceReport::Quoted(text) + ")", [&] {
      PutText(text.c_str());
      return Writes() + ", TextLength " + Number(TextLength(text.c_str()));
    });
  }
  Case("PutNewLine()", [] {
    PutNewLine();
    return Writes();
  });
}

// The texts of both widths' parsers.
const char* const ParsedTexts[] = {"",
                                   " ",
                                   "\t",
                                   "   ",
                                   "0",
                                   "-0",
                                   "+0",
                                   "7",
                                   "\t7",
                                   "42",
                                   "  42  ",
                                   " -17",
                                   "12x34",
                                   "42abc",
                                   "12345",
                                   "  12",
                                   "-5",
                                   "  5",
                                   "-",
                                   "+",
                                   "- 5",
                                   "--5",
                                   "-+5",
                                   "+-5",
                                   "abc",
                                   "/",
                                   ":",
                                   "\xB9",
                                   "2147483647",
                                   "2147483648",
                                   "+2147483648",
                                   "-2147483647",
                                   "-2147483648",
                                   "-02147483648",
                                   "-2147483649",
                                   "21474836480",
                                   "-21474836481",
                                   "4294967295",
                                   "4294967296",
                                   "00004294967295",
                                   "42949672950",
                                   "99999999999999999999",
                                   "  -  ",
                                   "\t\t-3\t"};
// The texts probe the edges of the rules. The characters / and : stand just before 0 and just
// after 9, and B9 is the digit 9 with its top bit set. 2147483647 and 4294967295 are the 32-bit
// limits, each followed by its neighbour one higher, and 42949672950 is the upper limit with one
// digit more. Leading zeros make a text longer without making its value larger.
void NumberParsing() {
  Report.Section("number parsing", Scope::EveryBuild);
  std::string digits;
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    // One character for each byte, so the result is a string of 256 zeros and ones in which the
    // position is the byte. The routine prints nothing, so the report gets it directly, with no
    // console output.
    digits += IsDecimalDigit(static_cast<std::uint8_t>(byte)) ? '1' : '0';
  }
  Report.Case("IsDecimalDigit of bytes 0 to 255", "", digits);
  for (const char* text : ParsedTexts) {
    const std::uint32_t length = TextLength(text);
    // Lengths that cut the text short, its own, and one beyond it. For the text 42 the list is 0,
    // 1, 2, 2, 5.
    std::vector<std::uint32_t> lengths{0, 1, 2, length, length + 3};
    for (std::uint32_t index = 0; index < lengths.size(); ++index) {
      bool repeated = false;
      // Looks for the same length earlier in the list, so that a case is not reported twice: of 0,
      // 1, 2, 2, 5 the second 2 is left out and four cases remain for each parser.
      for (std::uint32_t earlier = 0; earlier < index; ++earlier) {
        repeated = repeated || lengths[earlier] == lengths[index];
      }
      if (repeated) {
        continue;
      }
      // Appended piece by piece: g++ 12 sees a false overlap in "(" + text.
      std::string call = "(";
      call += ConformanceReport::Quoted(text);
      call += ", " + Number(lengths[index]) + ")";
      Case("ParseUnsigned" + call, [&] { return Outcome(ParseUnsigned(text, lengths[index])); });
      Case("ParseSigned" + call, [&] { return Outcome(ParseSigned(text, lengths[index])); });
    }
  }
}

// The 64-bit parsers on the texts of the 32-bit ones, whose rules they share, and on the
// limits of their own.
void NumberParsing64() {
  Report.Section("64-bit number parsing", Scope::EveryBuild);
  // Copies the pointers, not the texts. That is enough, since string literals last as long as the
  // program.
  std::vector<const char*> texts(std::begin(ParsedTexts), std::end(ParsedTexts));
  // The signed limits, 9223372036854775807 and -9223372036854775808, and the unsigned one,
  // 18446744073709551615, come with neighbours just beyond them. Those ending in 10 and 09 test
  // the last step: after 1844674407370955161 a final digit up to 5 still fits, and after
  // 1844674407370955160 any digit does. So 18446744073709551609 fits and 18446744073709551616 does
  // not.
  for (const char* text :
       {"9223372036854775807", "+9223372036854775807", "9223372036854775808",
        "-9223372036854775807", "-9223372036854775808", "-09223372036854775808",
        "-9223372036854775809", "92233720368547758070", "18446744073709551615",
        "18446744073709551616", "00018446744073709551615", "184467440737095516150",
        "18446744073709551610", "18446744073709551609", " \t-1x"}) {
    texts.push_back(text);
  }
  for (const char* text : texts) {
    const std::uint32_t length = TextLength(text);
    // The text's own length, and 1, which bounds the blanks' search alone.
    std::vector<std::uint32_t> lengths{length};
    // For a text of one character its own length is already 1, and the case would be there twice.
    if (length != 1) {
      lengths.push_back(1);
    }
    for (const std::uint32_t given : lengths) {
      std::string call = "(";
      call += ConformanceReport::Quoted(text);
      call += ", " + Number(given) + ")";
      Case("ParseUnsigned64" + call, [&] { return Outcome(ParseUnsigned64(text, given)); });
      Case("ParseSigned64" + call, [&] { return Outcome(ParseSigned64(text, given)); });
    }
  }
}

const char* OrderName(Order order) {
  // Anything that is neither Less nor Equal is written as greater.
  return order == Order::Less ? "less" : order == Order::Equal ? "equal" : "greater";
}

// The first size bytes of a buffer, escaped.
std::string BufferBytes(const char* buffer, std::size_t size) {
  return ConformanceReport::Quoted(std::string(buffer, size));
}

void TextRoutines() {
  Report.Section("text routines", Scope::EveryBuild);
  // The pairs with C8 and FF tell signed from unsigned comparison: C8 is 200 as an unsigned byte
  // and comes after A, which is 65, but -56 as a signed char and would come before it. The pairs
  // in which one text begins with the other test the end of the shorter one.
  const std::pair<const char*, const char*> pairs[] = {
      {"", ""},        {"", "a"},        {"a", ""},      {"ABC", "ABD"},   {"ABD", "ABC"},
      {"ABC", "ABCD"}, {"ABCD", "ABC"},  {"ABC", "ABC"}, {"abc", "ABC"},   {"\xC8", "A"},
      {"A", "\xC8"},   {"\xFF", "\x01"}, {"a\x80", "a"}, {"same", "same"}, {"a b", "a\tb"}};
  for (const auto& pair : pairs) {
    const char* first = pair.first;
    const char* second = pair.second;
    Case("TextCompare(" + ConformanceReport::Quoted(first) + ", " +
             ConformanceReport::Quoted(second) + ")",
         [&] { return std::string(OrderName(TextCompare(first, second))); });
  }
  for (const char* source : {"", "a", "abc", "\xFF\x01"}) {
    Case("TextCopy(" + ConformanceReport::Quoted(source) + ") into 8 bytes of #", [&] {
      // Filled with # so that a byte written too far shows: abc and its null take four bytes, and
      // the other four should still be #. The sources have at most three characters, so each fits.
      char target[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
      TextCopy(source, target);
      // All eight bytes are reported, not just the text up to its null.
      return BufferBytes(target, sizeof target);
    });
  }
  // Texts with nothing to trim, with nothing else, and with the character at both ends or inside,
  // where a trim of more than the end would show. Character 0 is the one that also ends the text.
  const std::pair<const char*, char> trims[] = {
      {"abc   ", ' '}, {"   ", ' '},   {" a b ", ' '},       {"abc", ' '},   {"", ' '},
      {"abc", 0},      {"xxaxx", 'x'}, {"\xFF\xFF", '\xFF'}, {"a\t\t", '\t'}};
  for (const auto& trim : trims) {
    const char* text = trim.first;
    const char character = trim.second;
    // Through uint8_t first: where char is signed, FF is -1, and Number would name the case
    // 18446744073709551615 instead of 255.
    Case("TextTrimTrailing(" + ConformanceReport::Quoted(text) + ", " +
             Number(static_cast<std::uint8_t>(character)) + ") in 10 bytes",
         [&] {
           // The longest text here has six characters, so at least three bytes of # remain behind
           // its null.
           char buffer[10] = {'#', '#', '#', '#', '#', '#', '#', '#', '#', '#'};
           TextCopy(text, buffer);
           TextTrimTrailing(buffer, static_cast<std::uint8_t>(character));
           return BufferBytes(buffer, sizeof buffer);
         });
  }
  for (const std::string& text :
       {std::string(), std::string("a1b2Z!"), std::string("ABC"), EveryByteFrom(1)}) {
    Case("TextToUpper(" + ConformanceReport::Quoted(text) + ")", [&] {
      // The routine changes its text in place, so it works on a copy, and the original still names
      // the case in the title.
      std::string buffer = text;
      TextToUpper(buffer.data());
      return ConformanceReport::Quoted(buffer);
    });
  }
}

void RandomNumbers() {
  Report.Section("random numbers", Scope::EveryBuild);
  // The program's first draws: from the state at load.
  Case("NextRandom, 20 times from the state at load", [] {
    // These must stay the first draws of the whole run: a draw in an earlier section, or in a case
    // put before this one, would change the numbers reported here.
    std::string drawn;
    for (int draw = 0; draw < 20; ++draw) {
      drawn += Number(NextRandom()) + " ";
    }
    return drawn;
  });
  // The bounds include 0 and 1, which leave no choice, and values from the top bit up to the
  // largest, where 32-bit arithmetic would first overflow.
  for (std::uint32_t n : {10u, 1u, 0u, 2u, 7u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
    Case("RandomBelow(" + Number(n) + ")", [&] { return Number(RandomBelow(n)); });
  }
  for (std::uint16_t milliseconds : {0, 1, 500, 999}) {
    Case("SeedFromClock at " + Number(milliseconds) + " ms, then NextRandom 3 times", [&] {
      // Only the milliseconds differ between the cases. The fields go by position: year, month,
      // day of the week, day, so this is Thursday, 29 February 2024, one second or less before
      // midnight.
      platform::simulated::SetUtcClock({2024, 2, 4, 29, 23, 59, 59, milliseconds});
      SeedFromClock();
      std::string drawn;
      for (int draw = 0; draw < 3; ++draw) {
        drawn += Number(NextRandom()) + " ";
      }
      return drawn;
    });
  }
}

void Clock() {
  Report.Section("clock", Scope::EveryBuild);
  // The third number is the day of the week, with 0 for Sunday. 12:34:56.789 is 45296789 ms after
  // midnight and 23:59:59.999 is 86399999, the highest of a day. 1 January 1601 is where the
  // system's file times begin, and the 2038 date lies one second past the largest signed 32-bit
  // count of seconds since 1970.
  const platform::SystemTime times[] = {
      {2024, 1, 1, 1, 0, 0, 0, 0},        {2024, 1, 1, 1, 12, 34, 56, 789},
      {2024, 12, 2, 31, 23, 59, 59, 999}, {1601, 1, 1, 1, 0, 0, 0, 0},
      {2038, 1, 2, 19, 3, 14, 8, 0},      {2000, 2, 2, 29, 6, 7, 8, 9}};
  for (const platform::SystemTime& time : times) {
    const std::string when = Number(time.wYear) + "-" + Number(time.wMonth) + "-" +
                             Number(time.wDay) + " " + Number(time.wHour) + ":" +
                             Number(time.wMinute) + ":" + Number(time.wSecond) + "." +
                             Number(time.wMilliseconds);
    Case("MillisecondsOfDay and LocalTimeStamp at " + when, [&] {
      // Both routines are asked under the same fixed clock, so their results belong to one moment
      // and do not depend on when the program runs.
      platform::simulated::SetLocalClock(time);
      const std::uint32_t milliseconds = MillisecondsOfDay();
      std::uint64_t stamp = 0;
      LocalTimeStamp(stamp);
      return Number(milliseconds) + ", " + Number(stamp);
    });
  }
}

void CommandLineTail() {
  Report.Section("command-line tail", Scope::EveryBuild);
  // The program's name comes quoted, unquoted, quoted in part and with its closing quote left out;
  // what follows it comes after a blank, two blanks or a tab, or is absent. The last line has
  // quotes in the tail itself.
  const char* lines[] = {"\"C:\\app.exe\" one two",
                         "app.exe one two",
                         "app.exe  one",
                         "\"app.exe\"",
                         "app.exe",
                         "app.exe ",
                         "\"app.exe\" ",
                         "app.exe\tone",
                         "C:\\\"My Apps\"\\app.exe one",
                         "app.exe one  ",
                         "\"app.exe one",
                         "\"\" x",
                         "",
                         "app.exe \"quoted tail\""};
  for (const char* line : lines) {
    // With 0 there is no room even for a null, 1 holds nothing but a null, 4 is too short for a
    // tail such as one two, and 64 is more than any tail here needs.
    for (std::uint32_t size : {0u, 1u, 4u, 64u}) {
      Case("GetArgumentTail of " + ConformanceReport::Quoted(line) + " into " + Number(size) +
               " bytes of #",
           [&] {
             platform::simulated::SetCommandLine(line);
             // The # characters show which bytes the routine left alone. The longest tail has 13
             // characters, so the first 24 bytes in the report show the text and what lies behind
             // it.
             std::string destination(size, '#');
             const ArgumentTail tail = GetArgumentTail(destination.data(), size);
             return std::string(tail.noTail ? "no tail" : "tail") +
                    (tail.truncated ? ", cut, " : ", whole, ") +
                    ConformanceReport::Quoted(destination.substr(0, 24));
           });
    }
  }
}

std::string HandleOutcome(FileHandle handle) {
  // The number of a handle says nothing about the library, so the report keeps just whether there
  // is one.
  return handle == platform::INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "a handle";
}

void Files() {
  Report.Section("files and the last-error report", Scope::EveryBuild);
  Case("write ten bytes, read them back by 8, then the end, then errors", [] {
    // The results are added statement by statement because the calls depend on their order; the
    // operands of one long sum could be evaluated in another. The second open comes while the
    // writing handle is still open, and the file is closed before it is read back.
    std::string results;
    FileHandle handle = CreateForWriting("ten.bin");
    results += HandleOutcome(handle) + ", ";
    results += Number(WriteBlock(handle, "0123456789", 10)) + " written, ";
    results += "second open: " + HandleOutcome(OpenForReading("ten.bin")) + ", ";
    // The comparison turns whatever nonzero value means success into 1.
    results += "closed " + Number(CloseFileHandle(handle) != 0) + "; ";
    handle = OpenForReading("ten.bin");
    char buffer[8]{};
    // Ten bytes in blocks of 8 take three reads to see the end: 8 bytes, the 2 that are left, and
    // one at the end of the file.
    for (int read = 0; read < 3; ++read) {
      results += Outcome(ReadBlock(handle, buffer, sizeof buffer)) + "; ";
    }
    results += "count 0: " + Outcome(ReadBlock(handle, buffer, 0)) + "; ";
    results += "write on a reading handle: " + Number(WriteBlock(handle, "x", 1)) + "; ";
    CloseFileHandle(handle);
    results += "invalid handle: " +
               Outcome(ReadBlock(platform::INVALID_HANDLE_VALUE, buffer, sizeof buffer)) + "; ";
    results +=
        "file holds " + ConformanceReport::Quoted(platform::simulated::FileContents("ten.bin"));
    return results;
  });
  // Codes 0, 2 and 32 are given a text below and the other two are not, so both ways through the
  // report are taken. The text for 32 contains the insert %1, for which no argument is at hand.
  for (platform::Dword code : {0u, 2u, 32u, 317u, 0xFFFFFFFFu}) {
    Case("ReportLastError for " + Number(code), [&] {
      platform::simulated::SetErrorText(2, "The file is not there.\r\n");
      platform::simulated::SetErrorText(32, "In use: %1 elsewhere.\r\n");
      platform::simulated::SetErrorText(0, "Done.\r\n");
      // Set after the texts and right before the report, so that nothing in the preparation can
      // replace the code.
      platform::simulated::SetLastError(code);
      ReportLastError();
      return Writes() + ", " + Number(platform::simulated::ErrorTextsNotFreed()) +
             " texts not freed";
    });
  }
}

void MemoryDumps() {
  Report.Section("memory dumps", Scope::EveryBuild);
  // 401 bytes because the largest ordinary dump, 100 units of 4 bytes, also starts at offset 1 and
  // then ends exactly at the last byte.
  static std::uint8_t block[401];
  for (std::uint32_t index = 0; index < sizeof block; ++index) {
    // Bytes 3, 10, 17 and so on, cut to 8 bits: index 37 gives 262, so 6. Since 7 is odd, 256
    // bytes pass before the pattern repeats, and a byte taken from the wrong place shows.
    block[index] = static_cast<std::uint8_t>(index * 7 + 3);
  }
  // Count first, then unit size. Counts of 16, 17, 20 and 32 bytes show how lines are filled and
  // broken off, count 0 an empty dump, and the sizes 0, 3, 8 and FFFFFFFF units other than the
  // usual 1, 2 and 4.
  const std::pair<std::uint32_t, std::uint32_t> dumps[] = {
      {8, 1}, {4, 2}, {2, 4}, {16, 1}, {17, 1}, {20, 1}, {32, 1},  {0, 1},
      {0, 2}, {0, 4}, {5, 0}, {5, 3},  {5, 8},  {3, 2},  {100, 4}, {7, 0xFFFFFFFF}};
  for (const auto& dump : dumps) {
    const std::uint32_t count = dump.first;
    const std::uint32_t unitSize = dump.second;
    // Offset 1 repeats each dump from an odd address, so units of 2 and 4 bytes are read
    // unaligned.
    for (std::uint32_t offset : {0u, 1u}) {
      Case("PrintMemory(block + " + Number(offset) + ", " + Number(count) + ", " +
               Number(unitSize) + ")",
           [&] {
             // The address takes two digits a byte, 8 in a 32-bit build and 16 in a 64-bit one.
             // With those taken off, the count is comparable between the two.
             PrintMemory(block + offset, count, unitSize);
             // Not the count of writes: a 64-bit address takes two.
             return Number(platform::simulated::ConsoleOutput().size() - 2 * MachineWordBytes) +
                    " bytes besides the address";
           },
           {{"address", HexWord(reinterpret_cast<MachineWord>(block + offset))}});
    }
  }
}

// Frames built slot by slot in assembly and listed from inside. Every value fits in 32
// bits, so that the 64-bit listing is the 32-bit one with its slots widened.
void StackListings() {
  Report.Section("stack listings", Scope::WidenedOn64Bit);
  // Stands in for the caller's frame pointer, so that the listing shows the same number in each
  // build instead of a real stack address.
  constexpr MachineWord CallerFramePointer = 0x0019FF94;
  struct Frame {
    const char* title;
    FrameRecipe recipe;
  };
  // The frames go from the full example through single kinds of slot to two that are marked
  // invalid in their titles. Fields left out of a recipe start from their defaults, so a count and
  // its values have to be given together. The literal with \x01 is split in two because D and e
  // are hexadecimal digits and would otherwise be read as part of the escape.
  const Frame frames[] = {
      {"worked example, named",
       {.parameterCount = 2,
        .localCount = 1,
        .savedRegisterCount = 2,
        .listing = FrameListing::Named,
        .name = "Demo",
        .callerFramePointer = CallerFramePointer,
        .parameters = {0x14, 0x0A},
        .locals = {0x1E},
        .savedRegisters = {0x7FFDE000, 0x0019FE2C}}},
      {"worked example, unnamed",
       {.parameterCount = 2,
        .localCount = 1,
        .savedRegisterCount = 2,
        .listing = FrameListing::Unnamed,
        .callerFramePointer = CallerFramePointer,
        .parameters = {0x14, 0x0A},
        .locals = {0x1E},
        .savedRegisters = {0x7FFDE000, 0x0019FE2C}}},
      {"empty name",
       {.parameterCount = 1,
        .listing = FrameListing::Named,
        .name = "",
        .callerFramePointer = CallerFramePointer,
        .parameters = {0xFFFFFFFF}}},
      {"marker and text through a routine between",
       {.localCount = 2,
        .listing = FrameListing::NamedThroughHelper,
        .name = "\x01"
                "Demo",
        .callerFramePointer = CallerFramePointer,
        .locals = {0xAAAA, 0xBBBB}}},
      {"all counts 0",
       {.listing = FrameListing::Unnamed, .callerFramePointer = CallerFramePointer}},
      {"parameters only",
       {.parameterCount = 3,
        .listing = FrameListing::Unnamed,
        .callerFramePointer = CallerFramePointer,
        .parameters = {0x11111111, 0x22222222, 0x33333333}}},
      {"one parameter, one saved register",
       {.parameterCount = 1,
        .savedRegisterCount = 1,
        .listing = FrameListing::Unnamed,
        .callerFramePointer = CallerFramePointer,
        .parameters = {1},
        .savedRegisters = {0x80000000}}},
      {"every kind several times",
       {.parameterCount = 3,
        .localCount = 2,
        .savedRegisterCount = 3,
        .listing = FrameListing::Named,
        .name = "Larger",
        .callerFramePointer = CallerFramePointer,
        .parameters = {0xA1, 0xA2, 0xA3},
        .locals = {0xB1, 0xB2},
        .savedRegisters = {0xC1, 0xC2, 0xC3}}},
      {"registers above",
       {.savedRegisterCount = 2,
        .registersAbove = 1,
        .listing = FrameListing::Unnamed,
        .callerFramePointer = CallerFramePointer,
        .savedRegisters = {0x0A, 0x0019FE2C}}},
      {"registers above, marker through a routine between",
       {.savedRegisterCount = 3,
        .registersAbove = 1,
        .listing = FrameListing::NamedThroughHelper,
        .name = NoNameMarker,
        .callerFramePointer = CallerFramePointer,
        .savedRegisters = {1, 2, 3}}},
      {"registers above with a slot below: invalid",
       {.savedRegisterCount = 2,
        .slotsBelowCount = 1,
        .registersAbove = 1,
        .listing = FrameListing::Named,
        .name = "Demo",
        .callerFramePointer = CallerFramePointer,
        .savedRegisters = {0x0A, 0x0019FE2C},
        .slotsBelow = {0xDEADDEAD}}},
      {"saved registers below the frame pointer: invalid",
       {.savedRegisterCount = 2,
        .listing = FrameListing::Unnamed,
        .callerFramePointer = CallerFramePointer,
        .savedRegisters = {1, 2}}},
  };
  // The return address depends on where the build puts the probe's code, so it becomes a
  // placeholder; the other slots are filled from the recipe's constants.
  const Fields fields{{"return", HexWord(AddressOf(FrameRecipeReturn))}};
  for (const Frame& frame : frames) {
    Case(
        frame.title,
        [&] {
          // Works on a copy, because the run writes the stack pointers from before and after the
          // call into the recipe, while the table is constant.
          FrameRecipe recipe = frame.recipe;
          RunFrameRecipe(&recipe);
          // The listing routine's arguments have to be gone when it returns. Equal stack pointers
          // before and after the call show that they are.
          return std::string(recipe.stackPointerAfterCall == recipe.stackPointerBeforeCall
                                 ? "arguments removed"
                                 : "arguments left on the stack");
        },
        fields);
  }
}

// The platform calls since the case began, as the simulated layer describes them.
std::string DescribedCalls() {
  std::string described;
  // Keeps the order of the calls, so a build that makes the same calls in another order gives
  // another report.
  for (const platform::simulated::Call& call : platform::simulated::Calls()) {
    described += platform::simulated::Describe(call) + "; ";
  }
  return described;
}

std::string KeyOutcome(const KeyPoll& poll) {
  // The key's fields are reported only when there is a key; without one they are left out of the
  // report.
  if (!poll.available) {
    return "no key";
  }
  return "character " + Number(poll.key.character) + ", scan " + Number(poll.key.scanCode) +
         ", virtual key " + Number(poll.key.virtualKeyCode) + ", state " +
         Number(poll.key.controlKeyState);
}

void Keys() {
  Report.Section("key events", Scope::EveryBuild);
  struct Key {
    platform::Word virtualKey;
    platform::Word scanCode;
    char character;
  };
  // Letters and digits have their own ASCII codes as virtual keys. The last two entries are
  // incomplete on purpose: a character with neither virtual key nor scan code, and a scan code
  // alone. The character stays as given here in every state, so Shift with A still reports a small
  // a to the library.
  const Key keys[] = {{platform::VK_LEFT, 0x4B, 0},
                      {platform::VK_RIGHT, 0x4D, 0},
                      {platform::VK_UP, 0x48, 0},
                      {platform::VK_DOWN, 0x50, 0},
                      {platform::VK_PRIOR, 0x49, 0},
                      {platform::VK_NEXT, 0x51, 0},
                      {platform::VK_HOME, 0x47, 0},
                      {platform::VK_END, 0x4F, 0},
                      {platform::VK_INSERT, 0x52, 0},
                      {platform::VK_DELETE, 0x53, 0},
                      {platform::VK_ADD, 0x4E, '+'},
                      {platform::VK_SUBTRACT, 0x4A, '-'},
                      {platform::VK_F1, 0x3B, 0},
                      {platform::VK_F10, 0x44, 0},
                      {platform::VK_F11, 0x57, 0},
                      {platform::VK_F12, 0x58, 0},
                      {platform::VK_OEM_MINUS, 0x0C, '-'},
                      {platform::VK_OEM_PLUS, 0x0D, '='},
                      {'1', 0x02, '1'},
                      {'0', 0x0B, '0'},
                      {'A', 0x1E, 'a'},
                      {platform::VK_TAB, 0x0F, '\t'},
                      {platform::VK_RETURN, 0x1C, '\r'},
                      {platform::VK_ESCAPE, 0x01, 0x1B},
                      {0, 0, 'x'},
                      {0, 0x1E, 0}};
  // Left and right Ctrl and Alt come singly, since they are separate bits; then two combinations,
  // and last two flags that are no modifiers. With 26 keys and 9 states this makes 234 cases.
  const platform::Dword states[] = {0,
                                    platform::SHIFT_PRESSED,
                                    platform::LEFT_CTRL_PRESSED,
                                    platform::RIGHT_CTRL_PRESSED,
                                    platform::LEFT_ALT_PRESSED,
                                    platform::RIGHT_ALT_PRESSED,
                                    platform::LEFT_CTRL_PRESSED | platform::LEFT_ALT_PRESSED,
                                    platform::LEFT_CTRL_PRESSED | platform::SHIFT_PRESSED,
                                    platform::NUMLOCK_ON | platform::ENHANCED_KEY};
  for (const Key& key : keys) {
    for (platform::Dword state : states) {
      Case("PollKey of virtual key " + Number(key.virtualKey) + ", scan " + Number(key.scanCode) +
               ", character " + Number(static_cast<std::uint8_t>(key.character)) + ", state " +
               Number(state),
           [&] {
             platform::simulated::QueueKey(key.virtualKey, key.scanCode, key.character, state);
             return KeyOutcome(PollKey());
           });
    }
  }
  // Keys passed over, key releases and other events: no key, and the queue emptied.
  Case("PollKey of Shift, Ctrl, Alt, Caps Lock, Num Lock, Scroll Lock, a release, then a", [] {
    for (platform::Word ignored :
         {platform::VK_SHIFT, platform::VK_CONTROL, platform::VK_MENU, platform::VK_CAPITAL,
          platform::VK_NUMLOCK, platform::VK_SCROLL}) {
      platform::simulated::QueueKey(ignored, 0x2A, 0, platform::SHIFT_PRESSED);
    }
    platform::simulated::QueueEvent(platform::simulated::KeyEvent('B', 0x30, 'b', 0, false));
    platform::simulated::QueueKey('A', 0x1E, 'a');
    // Stands behind the A so that the pending count shows whether PollKey took more from the queue
    // than it needed for its answer.
    platform::simulated::QueueKey('C', 0x2E, 'c');
    // Polled in a statement of its own, so that the count of pending events is surely taken
    // afterwards.
    const std::string outcome = KeyOutcome(PollKey());
    return outcome + ", " + Number(platform::simulated::PendingEventCount()) + " pending";
  });
  Case("PollKey of an empty queue", [] {
    const std::string outcome = KeyOutcome(PollKey());
    return outcome + "; calls: " + DescribedCalls();
  });
  Case("GetKeyChar and PauseForKey", [] {
    // F1 carries character 0, so the scan code is what tells it from other such keys.
    platform::simulated::QueueKey(platform::VK_F1, 0x3B, 0, platform::LEFT_ALT_PRESSED);
    const KeyChar key = GetKeyChar();
    // Queued before the pause, because nothing else types while the program runs.
    platform::simulated::QueueKey('Q', 0x10, 'q');
    PauseForKey();
    return "character " + Number(key.character) + ", scan " + Number(key.scanCode);
  });
}

void LineInput() {
  Report.Section("line input", Scope::EveryBuild);
  const char* lines[] = {"",          "hello", "abcdefghij", "abcdefghijk", "abcdefghijkl",
                         "  42  ",    " -17",  "ff",         "  1A",        "FFFFFFFF",
                         "123456789", "   ",   "xyz",        "-5"};
  for (const char* line : lines) {
    // Size 1 has room for a null alone. The ten characters abcdefghij and their null just fill 11
    // bytes, one letter more just fills 12, and two more are too long for both.
    for (std::uint32_t size : {1u, 2u, 11u, 12u, 80u}) {
      Case("GetLine of " + ConformanceReport::Quoted(line) + " into " + Number(size) + " bytes",
           [&] {
             platform::simulated::TypeLine(line);
             // A second line waits behind the first. The pending input reported at the end shows
             // whether GetLine left it untouched, even when the first line was too long for the
             // buffer.
             platform::simulated::TypeLine("next");
             std::string buffer(size, '#');
             const std::uint32_t count = GetLine(buffer.data(), size);
             // The input mode is part of the result, so a mode that was changed for the read and
             // not put back would show. The first 16 bytes are enough for the longest line here,
             // which has 12.
             return Number(count) + ", " + ConformanceReport::Quoted(buffer.substr(0, 16)) +
                    ", mode " + Number(platform::simulated::ConsoleInputMode()) + ", then " +
                    ConformanceReport::Quoted(platform::simulated::PendingTypedInput());
           });
    }
    Case("GetUnsigned, GetSigned and GetHex of " + ConformanceReport::Quoted(line), [&] {
      // Typed once for each of the three routines, as each takes a line.
      platform::simulated::TypeLine(line);
      platform::simulated::TypeLine(line);
      platform::simulated::TypeLine(line);
      // Held in variables so that the three reads happen in this order; inside one sum the
      // compiler could choose another, and the results would change places.
      const std::string unsignedOutcome = Outcome(GetUnsigned());
      const std::string signedOutcome = Outcome(GetSigned());
      return unsignedOutcome + "; " + signedOutcome + "; " + Outcome(GetHex());
    });
  }
  // Sixteen digits f fill 64 bits in hexadecimal, and 123456789abcdef01 has seventeen digits, one
  // too many. The decimal ones are the limits of both types and their neighbours one above.
  const char* lines64[] = {"",
                           "  42  ",
                           "-5",
                           "xyz",
                           "ffffffffffffffff",
                           "123456789abcdef01",
                           "18446744073709551615",
                           "18446744073709551616",
                           "-9223372036854775808",
                           "9223372036854775808"};
  for (const char* line : lines64) {
    Case("GetUnsigned64, GetSigned64 and GetHex64 of " + ConformanceReport::Quoted(line), [&] {
      platform::simulated::TypeLine(line);
      platform::simulated::TypeLine(line);
      platform::simulated::TypeLine(line);
      const std::string unsignedOutcome = Outcome(GetUnsigned64());
      const std::string signedOutcome = Outcome(GetSigned64());
      return unsignedOutcome + "; " + signedOutcome + "; " + Outcome(GetHex64());
    });
  }
  Case("GetLine of an overlong line: the calls", [] {
    // Six characters for a buffer of four bytes, so the report shows which calls deal with the
    // rest of the line.
    platform::simulated::TypeLine("abcdef");
    char buffer[4];
    GetLine(buffer, sizeof buffer);
    return DescribedCalls();
  });
  Case("GetLine with nothing typed", [] {
    // The # characters show whether the buffer is written at all when there is no input.
    std::string buffer(4, '#');
    const std::uint32_t count = GetLine(buffer.data(), 4);
    return Number(count) + ", " + ConformanceReport::Quoted(buffer);
  });
}

void Screen() {
  Report.Section("screen and colours", Scope::EveryBuild);
  const std::pair<int, int> sizes[] = {{80, 25}, {3, 2}, {512, 2}, {600, 2}};
  for (const auto& size : sizes) {
    const int columns = size.first;
    const int rows = size.second;
    Case("ClearScreen of " + Number(columns) + " x " + Number(rows) + " in colours 30", [&] {
      platform::simulated::SetBufferSize(columns, rows, rows);
      // Filled with a character and a colour other than those expected later, so a cell that was
      // missed shows. 0x1E is the 30 of the title.
      platform::simulated::FillScreen('x', 0x07);
      SetColors(0x1E);
      // Drops the calls that SetColors made, so that the number below belongs to ClearScreen
      // alone.
      platform::simulated::ForgetCalls();
      ClearScreen();
      // Counted at once, before GetColors below can add calls of its own.
      const std::size_t calls = platform::simulated::Calls().size();
      // The bottom right cell, column 79 and row 24 of an 80 x 25 buffer, which a clearing that
      // stops too early would leave as x.
      const platform::simulated::Cell last = platform::simulated::CellAt(columns - 1, rows - 1);
      const platform::Coord cursor = platform::simulated::CursorPosition();
      const std::uint16_t colours = GetColors();
      return Number(calls) + " calls, last cell " +
             ConformanceReport::Quoted(std::string(1, last.character)) + " in " +
             Number(last.attribute) + ", cursor " + Number(cursor.X) + ", " + Number(cursor.Y) +
             ", colours " + Number(colours);
    });
  }
  Case("ClearScreen of 3 x 2: the calls", [] {
    platform::simulated::SetBufferSize(3, 2, 2);
    ClearScreen();
    return DescribedCalls();
  });
  Case("GetBufferSize, MoveCursor, SetColors and GetColors", [] {
    // Unequal numbers for columns, rows and window, as for the cursor below, so that two of them
    // exchanged would show.
    platform::simulated::SetBufferSize(120, 300, 30);
    const BufferSize size = GetBufferSize();
    MoveCursor(5, 10);
    const platform::Coord cursor = platform::simulated::CursorPosition();
    SetColors(0x4F);
    return Number(static_cast<std::uint16_t>(size.columns)) + " x " +
           Number(static_cast<std::uint16_t>(size.rows)) + ", cursor " + Number(cursor.X) + ", " +
           Number(cursor.Y) + ", colours " + Number(GetColors());
  });
}

// PrintRegisters called twice from assembly that loads every register with a value of
// 32 bits, so that the 64-bit listing is the 32-bit one with each value widened.
void Registers() {
  Report.Section("register listings", Scope::WidenedOn64Bit);
  // The second number is the flags. All four have bit 1 set, which the processor keeps at 1, and
  // bit 9, the interrupt flag, which a user program runs with; the other bits vary so that set and
  // clear flags are both listed.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0x00000005, 0xA93}, {0x89ABCDEF, 0x246}, {0xA5A5A5A5, 0x200ED7}, {0x00000010, 0x202}};
  for (const auto& values : cases) {
    RegisterProbeRun run{};
    // Gives each register its own value, so that two listed in each other's place show: from 5
    // they are 00000005, 01010106, 02020207 and so on. The loop stops before the stack pointer,
    // which the probe cannot load freely.
    for (std::size_t slot = 0; slot < ProbeEsp; ++slot) {
      run.load.general[slot] = values.first + 0x01010101u * static_cast<std::uint32_t>(slot);
    }
    run.load.general[ProbeEfl] = values.second;
    // The stack pointer is known only once the probe has run.
    platform::simulated::Reset();
    // Case is not used here, because it wants the fields before the call runs, while the value of
    // esp exists only after it.
    RunRegisterProbe(&run);
    // The stack pointer and the two return addresses differ between builds. The two calls return
    // to different places, so each has its own placeholder.
    const Fields fields{{"esp", HexWord(run.before.general[ProbeEsp])},
                        {"eip1", HexWord(AddressOf(RegisterProbeFirstReturn))},
                        {"eip2", HexWord(AddressOf(RegisterProbeSecondReturn))}};
    // Compares the registers from before and after the calls, since a listing must not disturb
    // what it lists.
    Report.Case("PrintRegisters twice with EAX " + Number(values.first) + " and flags " +
                    Number(values.second),
                Placeheld(platform::simulated::ConsoleOutput(), fields),
                run.after == run.before ? "registers kept" : "registers changed");
  }
}

}  // namespace

int main(int argumentCount, char** arguments) {
  // Without exactly one report path nothing is run, and the exit code 2 tells this from a finished
  // run.
  if (argumentCount != 2) {
    return 2;
  }
  PutText("");  // the console's set-up, once, before the first case
  // The order of these calls is the order of the report, so the builds to be compared must share
  // it. It also keeps the sections before RandomNumbers free of draws.
  NumberOutput();
  NumberOutput64();
  TextOutput();
  NumberParsing();
  NumberParsing64();
  TextRoutines();
  RandomNumbers();
  Clock();
  CommandLineTail();
  Files();
  MemoryDumps();
  StackListings();
  Keys();
  LineInput();
  Screen();
  Registers();
  // Binary, so that line ends are not changed on Windows and the reports of different systems can
  // be compared byte for byte. An older report of that name is replaced.
  std::ofstream(arguments[1], std::ios::binary) << Report.Text();
  return 0;
}
