// greet.c: asks for a name and a number, greets in colour and doubles the number.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  char name[40] = {0};
  PutText("Name? ");
  GetLine(name, sizeof name);
  PutText("Hello, ");
  SetColors(ColorYellow | ColorBlue << 4);
  PutText(name);
  SetColors(ColorLightGray);
  PutText("!");
  PutNewLine();
  PutText("Number? ");
  SignedResult number = GetSigned();
  if (number.error) {
    ExitProgram(2);
  }
  PutText("Twice: ");
  PutSigned(2 * number.value);
  PutNewLine();
  PauseForKey();
  PutNewLine();
  PutText("Bye.");
  PutNewLine();
}
