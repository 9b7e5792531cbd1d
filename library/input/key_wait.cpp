// Waiting for a key: a poll at most every 10 ms, and only once input is pending, so that
// a wait costs next to nothing.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t PollInterval = 10;  // milliseconds

constexpr char ContinuePrompt[] = "Press any key to continue...";

// A poll of a console with nothing pending could only find nothing, so the wait on the
// console's input goes on until something is pending: a wait with nothing typed makes no
// call at all, where a look every 10 ms would wake the process (and under Wine the Wine
// server) a hundred times a second. A wait that fails is no answer: the poll finds out
// what has happened.
bool InputArrived() {
  return !ConsoleState.inputIsConsole ||
         platform::WaitForSingleObject(ConsoleState.inputHandle, platform::INFINITE) !=
             platform::WAIT_TIMEOUT;
}

}  // namespace

// The sleep comes before every poll: a key typed ahead waits 10 ms, and a poll that found
// no key press (a release, a mouse move) is followed by the next one 10 ms later at the
// earliest, however much such input comes.
KeyChar GetKeyChar() {
  for (;;) {
    SleepMilliseconds(PollInterval);
    EnsureConsole();
    if (!InputArrived()) {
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
