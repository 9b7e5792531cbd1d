// Standard input redirected to a file or a pipe, read ahead a block at a time.
#include "library/internal.hpp"

bool cotter::FillRedirectedInput(bool wait) {
  const platform::Handle input = ConsoleState.inputHandle;
  platform::Dword request = sizeof RedirectedInput.bytes;
  if (!wait) {
    // A pipe tells what it holds. Anything else fails the peek: a file, whose read
    // never waits, or a pipe whose writer has gone, whose read fails at once.
    platform::Dword available = 0;
    if (platform::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) != 0) {
      if (available == 0) {
        ConsoleState.inputEnded = false;  // more may come
        return false;
      }
      request = available < request ? available : request;
    }
  }
  platform::Dword count = 0;
  if (platform::ReadFile(input, RedirectedInput.bytes, request, &count, nullptr) == 0 ||
      count > request) {
    count = 0;
  }
  RedirectedInput.next = 0;
  RedirectedInput.end = count;
  ConsoleState.inputEnded = count == 0;
  return count != 0;
}
