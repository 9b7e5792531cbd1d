// The main of a program that begins in EntryRoutine, on Linux: it keeps the arguments
// for the command line, hands over to the entry routine, and ends the process with code 0
// when it returns, through ExitProgram (what the library holds written out, the terminal
// put back, then the C library's end, which writes what its streams hold). Alone in its object, so
// that a program with a main of its own never takes it from the archive.
#include "library/library.hpp"
#include "platform/posix/start_up.hpp"

// Says to the link's check (program.ld) that this main is the library's: a main beside an
// EntryRoutine is then no mistake of the program's.
extern "C" const char MainCallsEntryRoutine __asm__("cotter_MainCallsEntryRoutine");
constinit const char MainCallsEntryRoutine = 1;

int main(int argumentCount, char** arguments) {
  platform::posix::StartUp(argumentCount, arguments);
  EntryRoutine();
  ExitProgram(0);
}
