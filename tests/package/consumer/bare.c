// A program with no C runtime where a build has none (Windows), that begins in main.
#include <cotter/cotter.h>

int main(void) {
  PutText("bare: ");
  PutSigned(-42);
  PutNewLine();
  return 5;
}
