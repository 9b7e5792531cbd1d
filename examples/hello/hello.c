// hello: texts and numbers on the console.
//
// A program on the library begins in EntryRoutine, not in main; when EntryRoutine
// returns, the program ends with exit code 0. Every routine writes at once, with one
// write of its own, and nothing ends a line by itself: PutNewLine ends it with CR LF,
// the line end of a console on every system.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  PutText("Hello, world!");
  PutNewLine();
  PutNewLine();

  // One number, four ways. PutSigned always writes a sign; PutUnsigned never does.
  PutText("42 in decimal:      ");
  PutUnsigned(42);
  PutNewLine();
  PutText("   with a sign:     ");
  PutSigned(42);
  PutNewLine();
  PutText("   in hexadecimal:  ");
  PutHex(42);
  PutNewLine();
  PutText("   in binary:       ");
  PutBinary(42);
  PutNewLine();

  // -42 is kept in 32 bits as two's complement: the same bits read as an unsigned
  // number are 2 to the 32nd less 42.
  PutText("-42 with a sign:    ");
  PutSigned(-42);
  PutNewLine();
  PutText("   its bits:        ");
  PutUnsigned((uint32_t)-42);
  PutNewLine();
  PutText("   in hexadecimal:  ");
  PutHex((uint32_t)-42);
  PutNewLine();
  PutText("   in binary:       ");
  PutBinary((uint32_t)-42);
  PutNewLine();

  // A byte (size 1) and a word (size 2): two and four hexadecimal digits, eight and
  // sixteen binary ones.
  PutText("a byte:             ");
  PutHexSized(0xA5, 1);
  PutText(" = ");
  PutBinarySized(0xA5, 1);
  PutNewLine();
  PutText("a word:             ");
  PutHexSized(0xBEEF, 2);
  PutText(" = ");
  PutBinarySized(0xBEEF, 2);
  PutNewLine();

  // The ends of the ranges.
  PutText("largest unsigned:   ");
  PutUnsigned(4294967295u);
  PutNewLine();
  PutText("signed from ");
  PutSigned(INT32_MIN);
  PutText(" to ");
  PutSigned(INT32_MAX);
  PutNewLine();
}
