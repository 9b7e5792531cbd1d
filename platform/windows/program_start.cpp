// The start of a program of one's own on Windows: the image's entry point
// (--entry=ProgramStart). A return from the entry point would end only its thread, with
// whatever code was left in a register; so the entry routine is called, and the process
// ended with code 0 when it returns, through ExitProgram, which first writes out the
// output that the library has gathered.
#include "library/library.hpp"

extern "C" [[noreturn]] void ProgramStart() __asm__("ProgramStart");

// The program's manifest (program_manifest.S): referred to here, so that the linker
// takes it from the archive whenever it takes the entry point.
extern "C" const char ProgramManifest[] __asm__("cotter_ProgramManifest");
[[gnu::used]] static const char* const manifest = ProgramManifest;

void ProgramStart() {
  EntryRoutine();
  ExitProgram(0);
}
