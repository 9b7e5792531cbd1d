// A program with a main of its own, started by the C runtime: the archive's start of a
// program stays out of it, and main's result is the exit code.
#include <cotter/cotter.h>

int main(void) {
  PutText("own main");
  PutNewLine();
  return 4;
}
