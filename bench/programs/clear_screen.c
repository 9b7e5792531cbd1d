/* ClearScreen on the console, as many times as the command-line tail says (1 by
 * default), in bright white on blue: what a clear costs on a terminal is the
 * difference between two runs. */
#include <cotter/cotter.h>

void EntryRoutine(void) {
  char tail[16];
  uint32_t count = 1;
  uint32_t index;
  GetArgumentTail(tail, sizeof tail);
  const UnsignedResult given = ParseUnsigned(tail, TextLength(tail));
  if (!given.error) {
    count = given.value;
  }
  SetColors(0x1F);
  for (index = 0; index < count; ++index) {
    ClearScreen();
  }
  SetColors(0x07);
}
