// Waiting for a key: a look every 10 ms and a poll only when input is pending, so that the
// wait costs next to nothing.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t PollInterval = 10;  // milliseconds

constexpr char ContinuePrompt[] = "Press any key to continue...";

// A poll of a console with nothing pending could only find nothing; asking costs far
// less than a poll (one call, which under Wine does not reach the console host). A
// wait that fails is no answer: the poll finds out what has happened.
bool MayHaveInput() {
  return !ConsoleState.inputIsConsole ||
         platform::WaitForSingleObject(ConsoleState.inputHandle, 0) != platform::WAIT_TIMEOUT;
}

}  // namespace

KeyChar GetKeyChar() {
  for (;;) {
    SleepMilliseconds(PollInterval);
    EnsureConsole();
    if (!MayHaveInput()) {
      continue;
    }
    const KeyPoll poll = PollKey();
    if (poll.available) {
      return {poll.key.character, poll.key.scanCode};
    }
    // Input at its end brings no more keys, redirected or from a console whose input
    // fails: waiting would never end. Each poll finds it anew.
    if (ConsoleState.inputEnded) {
      return {0, 0};
    }
  }
}

void PauseForKey() {
  PutText(ContinuePrompt);
  GetKeyChar();
}
