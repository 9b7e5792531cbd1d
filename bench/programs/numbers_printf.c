/* The same numbers and bytes as numbers_library.c, with printf. On Windows stdout is a
 * text stream, which gives each line feed its carriage return. */
#include <stdio.h>
#include <stdlib.h>

int main(int argumentCount, char** arguments) {
  const long count = argumentCount > 1 ? atol(arguments[1]) : 1000000;
  long index;
  for (index = 0; index < count; ++index) {
#ifdef _WIN32
    printf("%+d\n", (int)index - 500000);
#else
    printf("%+d\r\n", (int)index - 500000);
#endif
  }
  return 0;
}
