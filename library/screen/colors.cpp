// SetColors and GetColors: the attribute word of later output, passed through whole.
#include "library/internal.hpp"
#include "library/library.hpp"

void SetColors(std::uint16_t attribute) {
  FlushOutput();
  EnsureConsole();
  platform::SetConsoleTextAttribute(ConsoleState.outputHandle, attribute);
}

std::uint16_t GetColors() {
  return QueryScreenBuffer().wAttributes;
}
