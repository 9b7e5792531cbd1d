/* Signed numbers one a line, with the library: PutSigned and PutNewLine for each of the
 * values from -500000 on, 1,000,000 of them or as many as the command-line tail says. */
#include <cotter/cotter.h>

void EntryRoutine(void) {
  char tail[16];
  uint32_t count = 1000000;
  uint32_t index;
  GetArgumentTail(tail, sizeof tail);
  const UnsignedResult given = ParseUnsigned(tail, TextLength(tail));
  if (!given.error) {
    count = given.value;
  }
  for (index = 0; index < count; ++index) {
    PutSigned((int32_t)index - 500000);
    PutNewLine();
  }
}
