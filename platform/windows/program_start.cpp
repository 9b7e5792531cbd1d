// The start of a program without a C runtime on Windows: the image's entry point
// (--entry=ProgramStart). A return from the entry point would end only its thread, with
// whatever code was left in a register; so main is called, the program's own or the
// archive's (program_main.cpp), which calls the entry routine, and the process ended
// with main's result. There is no C runtime to split a command line: main is given no
// arguments (a count of 0 and an empty list), and GetArgumentTail gives the command line.
// The process ends through ExitProgram, which first writes out the output that the
// library has gathered.
#include <cstdint>

#include "library/library.hpp"
#include "platform/windows/c_symbols.hpp"

extern "C" [[noreturn]] void ProgramStart() __asm__("ProgramStart");
// The program's main, by its symbol: C and C++ give main C's name.
extern "C" int ProgramMain(int argumentCount, char** arguments) __asm__(C_SYMBOL("main"));

// The constructors of the program's static objects, which the linker lists between
// ___CTOR_LIST__ (whose first entry is -1) and a null entry: run before main, once. The
// compiler calls __main first thing in a main of the program's own; a link without a C
// runtime turns those calls into calls of this (--wrap=__main), for the compiler's own
// __main would register destructors with a C runtime's atexit. Not named __main here, so
// that a program with the C runtime keeps the runtime's.
extern "C" void RunConstructors() __asm__(C_SYMBOL("__wrap___main"));
using Constructor = void (*)();
extern "C" Constructor ConstructorList[] __asm__(C_SYMBOL("__CTOR_LIST__"));

// The program's manifest (program_manifest.S): referred to here, so that the linker
// takes it from the archive whenever it takes the entry point.
extern "C" const char ProgramManifest[] __asm__("cotter_ProgramManifest");
[[gnu::used]] static const char* const manifest = ProgramManifest;

namespace {

constinit bool ConstructorsRun = false;
constinit char* NoArguments[1] = {nullptr};

}  // namespace

void RunConstructors() {
  if (ConstructorsRun) {
    return;
  }
  ConstructorsRun = true;
  std::size_t count = 0;
  while (ConstructorList[count + 1] != nullptr) {
    ++count;
  }
  // The last listed first, as the compiler's own start runs them.
  for (; count > 0; --count) {
    ConstructorList[count]();
  }
}

void ProgramStart() {
  RunConstructors();
  ExitProgram(static_cast<std::uint32_t>(ProgramMain(0, NoArguments)));
}
