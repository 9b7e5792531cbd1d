// A program that begins in main, with its arguments: main's result is the exit code.
#include <cotter/cotter.h>

int main(int count, char** arguments) {
  char tail[64];
  const ArgumentTail found = GetArgumentTail(tail, sizeof tail);
  PutText("main: ");
  PutUnsigned((uint32_t)count);
  PutText(" arguments, the last ");
  PutText(count > 1 ? arguments[count - 1] : "none");
  PutText(", the tail <");
  PutText(found.noTail ? "" : tail);
  PutText(">");
  PutNewLine();
  return 7;
}
