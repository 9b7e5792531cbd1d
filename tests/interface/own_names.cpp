// A C++ program that gives its own routines, types and namespaces the names that the
// library once used inside itself: it builds and runs beside the library, whose
// internal names are all in its namespace or under its prefix.
#include <cotter/cotter.hpp>

#include <cstdint>

// Once routines of the library's own.
void SetUpConsole() {}
void SetUpConsoleInput() {}
int PutHexByte(unsigned char byte) {
  return byte;
}
int QueryScreenBuffer() {
  return 7;
}
KeyPress TranslateKey(KeyPress key) {
  return key;
}
bool FillRedirectedInput(bool wait) {
  return !wait;
}
void PutMachineWord(unsigned long) {}
extern "C" std::uint32_t LengthInVectors16(const char*) {
  return 16;
}
extern "C" std::uint32_t LengthInVectors32(const char*) {
  return 32;
}

// Once the names of the header's own type and of the library's namespace.
struct Result {
  int code;
};
namespace platform {
int WriteFile = 3;
struct Handle {
  int number;
};
}  // namespace platform

extern "C" void EntryRoutine() {
  SetUpConsole();
  SetUpConsoleInput();
  const Result mine{PutHexByte(0x2A) + QueryScreenBuffer() + platform::WriteFile};
  PutUnsigned(static_cast<std::uint32_t>(mine.code));
  PutText(" ");
  // The library's own: output, a text walk, a poll of the input and a number read.
  PutHex(0x2A);
  PutText(" ");
  PutUnsigned(TextLength("a text of the library's own to measure"));
  PutText(" ");
  PutUnsigned(LengthInVectors16("") + LengthInVectors32(""));
  PutNewLine();
  const SignedResult read = GetSigned();
  PutSigned(read.value);
  PutNewLine();
  ExitProgram(FillRedirectedInput(false) ? 5 : 1);
}
