// Whether the last read of standard input found its end.
#include "library/internal.hpp"
#include "library/library.hpp"

bool IsEndOfInput() {
  return ConsoleState.inputEnded;
}
