// Writes its command line, its tail and what GetArgumentTail said of it, one line each,
// then the same for a destination of eight bytes.
#include "library/library.hpp"

namespace {

constinit char WholeTail[4096]{};
constinit char ShortTail[8]{};

void PutOutcome(const char* tail, ArgumentTail outcome) {
  PutText(tail);
  PutNewLine();
  PutText(outcome.noTail ? "no tail" : "tail");
  PutText(outcome.truncated ? ", truncated" : "");
  PutNewLine();
}

}  // namespace

extern "C" void EntryRoutine() {
  const ArgumentTail whole = GetArgumentTail(WholeTail, sizeof WholeTail);
  const ArgumentTail cut = GetArgumentTail(ShortTail, sizeof ShortTail);
  PutText(platform::GetCommandLineA());
  PutNewLine();
  PutOutcome(WholeTail, whole);
  PutOutcome(ShortTail, cut);
  ExitProgram(0);
}
