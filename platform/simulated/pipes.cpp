// Standard input redirected to a pipe, and what the pipe holds.
#include <algorithm>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {

// Starts with the writer's end open, so draining these bytes is not yet the end of input.
void SetStandardInputPipe(const std::string& bytes) {
  Process().standardInput = Stream::Pipe;
  Process().inputFile = bytes;
  Process().inputFilePosition = 0;
  Process().inputPipeOpen = true;
}

// Adds behind the unread bytes and leaves the read position alone.
void WriteToStandardInputPipe(const std::string& bytes) {
  Process().inputFile += bytes;
}

// Bytes still unread can be read; the broken pipe shows only after the last of them.
void CloseStandardInputPipe() {
  Process().inputPipeOpen = false;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

// Leaves the read position where it is, so ReadFile later gets the same bytes.
Bool PeekNamedPipe(Handle pipe, void* buffer, Dword size, Dword* read, Dword* totalAvailable,
                   Dword* leftThisMessage) {
  simulated::Record({Operation::PeekNamedPipe, pipe, {size}, {}});
  simulated::ProcessState& process = simulated::Process();
  if (pipe != simulated::InputHandle || process.standardInput != simulated::Stream::Pipe) {
    // As measured under Wine: a disk file and /dev/null fail with 50.
    simulated::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  const std::size_t available =
      process.inputFile.size() - std::min(process.inputFilePosition, process.inputFile.size());
  // An empty pipe with an open writer succeeds with 0 available, whereas ReadFile fails there with
  // ERROR_NO_DATA.
  if (available == 0 && !process.inputPipeOpen) {
    simulated::SetLastError(ERROR_BROKEN_PIPE);
    return 0;
  }
  // With 10 bytes available and size 4, 4 are copied but the total reported is 10. A null buffer
  // just asks for the total.
  const std::size_t copied = buffer == nullptr ? 0 : std::min<std::size_t>(size, available);
  if (copied != 0) {
    process.inputFile.copy(static_cast<char*>(buffer), copied, process.inputFilePosition);
  }
  if (read != nullptr) {
    *read = static_cast<Dword>(copied);
  }
  if (totalAvailable != nullptr) {
    *totalAvailable = static_cast<Dword>(available);
  }
  if (leftThisMessage != nullptr) {
    *leftThisMessage = 0;
  }
  return 1;
}

}  // namespace cotter::platform
