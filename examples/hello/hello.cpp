// hello: texts and numbers on the console, in C++.
//
// A program on the library begins in EntryRoutine, not in main; when EntryRoutine
// returns, the program ends with exit code 0. Every routine writes at once, with one
// write of its own, and nothing ends a line by itself: PutNewLine ends it with CR LF,
// the line end of a console on every system. The output is that of hello.c.
#include <cotter/cotter.hpp>
#include <cstdint>

namespace {

// A line of a label and a number, written by the routine given: PutSigned,
// PutUnsigned, PutHex or PutBinary.
template <typename Number>
void ShowLine(const char* label, void (*put)(Number), Number number) {
  PutText(label);
  put(number);
  PutNewLine();
}

// A value of size bytes (1 or 2) in hexadecimal and in binary.
void ShowSized(const char* label, std::uint32_t value, std::uint32_t size) {
  PutText(label);
  PutHexSized(value, size);
  PutText(" = ");
  PutBinarySized(value, size);
  PutNewLine();
}

constexpr std::int32_t Answer = 42;

}  // namespace

void EntryRoutine() {
  PutText("Hello, world!");
  PutNewLine();
  PutNewLine();

  // One number, four ways. PutSigned always writes a sign; PutUnsigned never does.
  ShowLine<std::uint32_t>("42 in decimal:      ", PutUnsigned, Answer);
  ShowLine<std::int32_t>("   with a sign:     ", PutSigned, Answer);
  ShowLine<std::uint32_t>("   in hexadecimal:  ", PutHex, Answer);
  ShowLine<std::uint32_t>("   in binary:       ", PutBinary, Answer);

  // -42 is kept in 32 bits as two's complement: the same bits read as an unsigned
  // number are 2 to the 32nd less 42.
  constexpr std::uint32_t bits = static_cast<std::uint32_t>(-Answer);
  ShowLine<std::int32_t>("-42 with a sign:    ", PutSigned, -Answer);
  ShowLine<std::uint32_t>("   its bits:        ", PutUnsigned, bits);
  ShowLine<std::uint32_t>("   in hexadecimal:  ", PutHex, bits);
  ShowLine<std::uint32_t>("   in binary:       ", PutBinary, bits);

  // A byte (size 1) and a word (size 2): two and four hexadecimal digits, eight and
  // sixteen binary ones.
  ShowSized("a byte:             ", 0xA5, 1);
  ShowSized("a word:             ", 0xBEEF, 2);

  // The ends of the ranges.
  ShowLine<std::uint32_t>("largest unsigned:   ", PutUnsigned, UINT32_MAX);
  PutText("signed from ");
  PutSigned(INT32_MIN);
  PutText(" to ");
  PutSigned(INT32_MAX);
  PutNewLine();
}
