// Sums the numbers of standard input, one a line, to its end; a line that is no number
// is counted as such. The exit code is the count of numbers.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  int32_t sum = 0;
  uint32_t count = 0;
  for (SignedResult number = GetSigned(); !IsEndOfInput(); number = GetSigned()) {
    if (!number.error) {
      sum += number.value;
      ++count;
    }
  }
  PutText(GREETING ": ");
  PutSigned(sum);
  PutNewLine();
  ExitProgram(count);
}
