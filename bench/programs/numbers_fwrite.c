/* The same numbers and bytes as numbers_library.c, made by hand into a buffer of 64 KiB
 * that goes out with fwrite whenever it is nearly full. */
#include <stdio.h>
#include <stdlib.h>

static char Buffer[64 * 1024];

int main(int argumentCount, char** arguments) {
  const long count = argumentCount > 1 ? atol(arguments[1]) : 1000000;
  size_t used = 0;
  long index;
  for (index = 0; index < count; ++index) {
    const int value = (int)index - 500000;
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    char digits[12];
    char* first = digits + sizeof digits;
    if (used + 16 > sizeof Buffer) {
      fwrite(Buffer, 1, used, stdout);
      used = 0;
    }
    do {
      *--first = (char)('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    Buffer[used++] = value < 0 ? '-' : '+';
    while (first < digits + sizeof digits) {
      Buffer[used++] = *first++;
    }
    Buffer[used++] = '\r';
    Buffer[used++] = '\n';
  }
  fwrite(Buffer, 1, used, stdout);
  return 0;
}
