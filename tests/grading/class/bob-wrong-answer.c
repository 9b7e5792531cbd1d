// greet.c, wrongly: the greeting holds markup and an escape sequence, the double is one
// off, and the program ends with exit code 3.
#include <cotter/cotter.h>

void EntryRoutine(void) {
  char name[40] = {0};
  PutText("Name? ");
  GetLine(name, sizeof name);
  PutText("Hello, </td><script>document.title='owned'</script>\x1b]0;owned\x1b\\ ");
  PutText(name);
  PutText("!");
  PutNewLine();
  PutText("Number? ");
  SignedResult number = GetSigned();
  PutText("Twice: ");
  PutSigned(2 * number.value + 1);
  PutNewLine();
  PauseForKey();
  ExitProgram(3);
}
