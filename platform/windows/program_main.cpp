// The main of a program that begins in EntryRoutine, on Windows: started by the C
// runtime, or by ProgramStart in a program without one. It hands over to the entry
// routine and ends the process with code 0 when it returns, as main's caller ends it.
// Alone in its object, so that a program with a main of its own never takes it from the
// archive.
#include "platform/platform.hpp"
#include "platform/windows/c_symbols.hpp"

// Says to the link's check (program.ld) that this main is the library's: a main beside an
// EntryRoutine is then no mistake of the program's.
extern "C" const char MainCallsEntryRoutine __asm__("cotter_MainCallsEntryRoutine");
constinit const char MainCallsEntryRoutine = 1;

// The program's manifest (program_manifest.S): referred to here, so that the linker
// takes it from the archive whenever it takes this main.
extern "C" const char ProgramManifest[] __asm__("cotter_ProgramManifest");
[[gnu::used]] static const char* const manifest = ProgramManifest;

// Named main by its symbol alone, so that the compiler adds no call of __main to it: the
// constructors of static objects are run by the C runtime, or by ProgramStart.
extern "C" int MainOfEntryRoutine() __asm__(C_SYMBOL("main"));

namespace {

// On x86-64 the entry routine keeps what System V's convention has a routine keep (RBX,
// RBP, R12 to R15), as on Linux, so that one source of assembly serves both systems; the
// rest that Windows' convention would have it keep (RSI, RDI, XMM6 to XMM15) is kept here,
// by a main that calls it through a routine of System V's convention. That routine calls
// it by Windows' convention, with the shadow space that C code of Windows may use.
#if defined(__x86_64__)
[[gnu::noinline, gnu::sysv_abi]] void CallEntryRoutine() {
  EntryRoutine();
}
#else
inline void CallEntryRoutine() {
  EntryRoutine();
}
#endif

}  // namespace

int MainOfEntryRoutine() {
  CallEntryRoutine();
  return 0;
}
