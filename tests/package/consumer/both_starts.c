// A program that defines both main and EntryRoutine: the link says so, and fails.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  PutText("entry routine");
}

int main(void) {
  PutText("main");
  return 0;
}
