// greet.c that asks for a name and never reads it: it sleeps for ever.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  PutText("Name? ");
  for (;;) {
    SleepMilliseconds(500);
  }
}
