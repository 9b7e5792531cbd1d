// greet.c, unfinished: it names a text that it never declares.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  PutText(greeting);
  char name[40];
  GetLine(name, sizeof name);
}
