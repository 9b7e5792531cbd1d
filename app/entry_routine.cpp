// The program: it shows its stored value and ends. Written on the public header alone,
// as any program on the library is.
#include <cotter/cotter.h>

// The value shown; stored in the image as the bytes D6 FF FF FF.
constinit int32_t ShownValue = -42;

// The output is gathered: ExitProgram writes it out, in one write, and ends the process
// with the code.
extern "C" void EntryRoutine() {
  PutSigned(ShownValue);
  PutNewLine();
  ExitProgram(0);
}
