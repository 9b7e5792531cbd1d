// The start of a program on Linux: main, which sets the process up as a Windows console
// program expects, hands over to the entry routine, and ends the process with code 0
// when it returns, through ExitProgram, as the library's other ends go. Alone in its
// object, so that a program with a main of its own never takes it from the archive.
#include "library/library.hpp"
#include "platform/posix/start_up.hpp"

int main(int argumentCount, char** arguments) {
  platform::posix::StartUp(argumentCount, arguments);
  EntryRoutine();
  ExitProgram(0);
}
