// Reports why opening a missing file failed, as the process's first console output,
// then why opening a file in a missing folder failed. Run it in a folder of its own.
#include "library/library.hpp"

extern "C" void EntryRoutine() {
  OpenForReading("no-such-file.txt");
  ReportLastError();
  OpenForReading("no-such-folder/file.txt");
  ReportLastError();
  ExitProgram(0);
}
