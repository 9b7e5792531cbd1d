// greet.c that asks for a name and then writes line after line, for ever.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  PutText("Name? ");
  PutNewLine();
  for (unsigned line = 0;; ++line) {
    PutText("flood flood flood flood flood flood flood flood flood flood flood flood ");
    PutUnsigned(line);
    PutNewLine();
  }
}
