// Waiting for a key: a poll every 10 ms, so that the wait costs next to nothing.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t PollInterval = 10;  // milliseconds

constexpr char ContinuePrompt[] = "Press any key to continue...";

}  // namespace

KeyChar GetKeyChar() {
  for (;;) {
    SleepMilliseconds(PollInterval);
    const KeyPoll poll = PollKey();
    if (poll.available) {
      return {poll.key.character, poll.key.scanCode};
    }
    // Input at its end brings no more keys, redirected or from a console whose input
    // fails: waiting would never end.
    if (ConsoleState.inputEnded) {
      return {0, 0};
    }
  }
}

void PauseForKey() {
  PutText(ContinuePrompt);
  GetKeyChar();
}
