// Waiting for a key: a poll every 10 ms, so that the wait costs next to nothing.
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

// No more keys can come: redirected input at its end, or a console that has gone.
bool InputHasEnded() {
  return ConsoleState.inputIsConsole ? ConsoleState.inputEnded : RedirectedInput.ended;
}

}  // namespace

KeyChar GetKeyChar() {
  for (;;) {
    SleepMilliseconds(PollInterval);
    EnsureConsole();
    if (MayHaveInput()) {
      const KeyPoll poll = PollKey();
      if (poll.available) {
        return {poll.key.character, poll.key.scanCode};
      }
    }
    if (InputHasEnded()) {
      return {0, 0};
    }
  }
}

void PauseForKey() {
  PutText(ContinuePrompt);
  GetKeyChar();
}
