/* A program of one's own that writes with the C library beside the library, as a Linux
 * program may: what printf holds when the program ends is written, whether its entry
 * routine returns or it calls ExitProgram (the command-line tail "exit", code 3). */
#include <cotter/cotter.h>
#include <stdio.h>

void EntryRoutine(void) {
  char tail[8];
  PutText("library, ");
  printf("printf without a line end");
  GetArgumentTail(tail, sizeof tail);
  // The tail keeps the blank after the quoted program name.
  if (TextCompare(tail, " exit") == OrderEqual) {
    ExitProgram(3);
  }
}
