// Ends through ExitProgram with the code that its command-line tail gives in decimal
// (4294967295 for -1); with no number there, with code 1.
#include "library/library.hpp"

namespace {

constinit char Tail[64]{};

}  // namespace

extern "C" void EntryRoutine() {
  GetArgumentTail(Tail, sizeof Tail);
  const Result<std::uint32_t> code = ParseUnsigned(Tail, TextLength(Tail));
  ExitProgram(code.error ? 1 : code.value);
}
