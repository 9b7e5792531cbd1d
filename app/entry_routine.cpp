// The program: it shows its stored value and ends.
#include <cstdint>

#include "library/library.hpp"
#include "platform/platform.hpp"

// The value shown; stored in the image as the bytes D6 FF FF FF.
constinit std::int32_t ShownValue = -42;

extern "C" void EntryRoutine() {
  PutSigned(ShownValue);
  PutNewLine();
  platform::ExitProcess(0);
}
