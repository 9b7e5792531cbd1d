// The reading loop of a grader's test: signed numbers, one a line, until the end of
// the input, each written back; nothing else is written.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  for (SignedResult number = GetSigned(); !IsEndOfInput(); number = GetSigned()) {
    PutSigned(number.value);
    PutNewLine();
  }
}
