// The C library beside the library: printf, malloc and puts in a program that begins in
// EntryRoutine. Each writes whole lines of its own.
#include <cotter/cotter.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void EntryRoutine(void) {
  char* text = malloc(32);
  if (text == NULL) {
    ExitProgram(1);
  }
  strcpy(text, "forty-two");
  PutText("library: ");
  PutSigned(42);
  PutNewLine();
  printf("printf: %s\n", text);
  puts("puts: done");
  free(text);
}
