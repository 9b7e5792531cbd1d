// A program of one's own in C++17: what cotter.hpp gives a C++ program beyond the C
// header (results that compare, of 32 and 64 bits, the order as an enumeration, a time
// stamp by reference) and the constants, shown as the routines give them. Standard input
// holds the lines that interface_test.py gives it.
#include <cotter/cotter.hpp>
#include <cstdint>

namespace {

void Show(const char* label) {
  PutNewLine();
  PutText(label);
  PutText(": ");
}

void ShowYes(bool yes) {
  PutText(yes ? "yes" : "no");
}

}  // namespace

void EntryRoutine() {
  Show("numbers");
  const UnsignedResult unsignedRead = GetUnsigned();
  const SignedResult signedRead = GetSigned();
  ShowYes(unsignedRead == UnsignedResult{42, false} && signedRead != SignedResult{7, false} &&
          signedRead == SignedResult{-7, false});
  Show("64 bits");
  ShowYes(ParseSigned64("-9223372036854775808", 20) == Signed64Result{INT64_MIN, false} &&
          ParseUnsigned64("18446744073709551616", 20) == Unsigned64Result{0, true} &&
          ParseUnsigned64("18446744073709551615", 20) != Unsigned64Result{0, true});
  Show("end");
  const UnsignedResult past = GetHex();
  ShowYes(IsEndOfInput() && past == UnsignedResult{0, true});
  Show("order");
  ShowYes(TextCompare("abc", "abd") == Order::Less && TextCompare("b", "a") == Order::Greater &&
          TextCompare("", "") == Order::Equal);
  Show("stamp");
  std::uint64_t stamp = 0;
  LocalTimeStamp(stamp);
  ShowYes(stamp > 132223104000000000u);
  Show("missing");
  const FileHandle missing = OpenForReading("missing.tmp");
  ShowYes(missing == InvalidFileHandle);
  Show("constants");
  PutHexSized(ColorWhite | ColorBlue << 4, 1);
  PutChar(' ');
  PutHexSized(ScanF1, 1);
  PutChar(' ');
  PutHexSized(ScanF12, 1);
  PutChar(' ');
  PutUnsigned(AnswerYes);
  PutChar(' ');
  PutUnsigned(AnswerNo);
  PutChar(' ');
  PutUnsigned(AnswerFailed);
  PutNewLine();
}
