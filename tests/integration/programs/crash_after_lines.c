/* A C program that writes three lines, two with the library and one with printf, and
 * then crashes as its argument says: "null" writes through a null pointer, "divide"
 * divides by zero, "abort" calls abort. Everything written before the crash must arrive,
 * on a pipe as on a file. */
#include <cotter/cotter.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Faults that the compiler cannot see through; the undefined-behaviour sanitizer, which
 * would end the program with its own report first, is kept out of them. */
static volatile int Seven = 7;
static volatile int Zero = 0;
static int* volatile Nowhere = NULL;

__attribute__((no_sanitize("undefined"))) static void Crash(const char* how) {
  if (strcmp(how, "divide") == 0) {
    printf("%d", Seven / Zero);
  } else if (strcmp(how, "abort") == 0) {
    abort();
  } else {
    *Nowhere = 1;
  }
}

int main(int argumentCount, char** arguments) {
  PutText("line 1 of the library\r\n");
  printf("line 2 of printf\n");
  PutText("line 3 of the library");
  PutNewLine();
  Crash(argumentCount > 1 ? arguments[1] : "null");
  PutText("after the crash");
  return 0;
}
