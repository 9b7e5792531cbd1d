// Writes to the byte stream behind a handle: a named file, the file that standard
// output was redirected to, or the console.
#include <algorithm>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {

// A write is recorded with its full bytes first, then goes to the first destination that fits its
// handle: redirected standard output, an open named file, or the console. Only the redirected
// output has limited room, and only there can a write be taken in part.
const std::string& FileOutput() {
  return Process().fileOutput;
}

void LimitStandardOutput(std::size_t room, platform::Dword error) {
  Process().outputRoom = room;
  Process().outputError = error;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  const std::string bytes(static_cast<const char*>(buffer), count);
  simulated::Record({Operation::WriteFile, file, {count}, bytes});
  simulated::ProcessState& process = simulated::Process();
  *written = 0;
  if (file == simulated::OutputHandle && process.standardOutput == simulated::Stream::File) {
    // With room for 5, a write of 8 stores 5, reports 5 written, leaves no room and fails with the
    // set error.
    const std::size_t taken = std::min<std::size_t>(count, process.outputRoom);
    process.fileOutput += bytes.substr(0, taken);
    process.outputRoom -= taken;
    if (taken < count) {
      *written = static_cast<Dword>(taken);
      return simulated::Fail(process.outputError);
    }
  } else if (simulated::OpenFile* open = simulated::OpenFileOf(file)) {
    if ((open->access & GENERIC_WRITE) == 0) {
      return simulated::Fail(ERROR_ACCESS_DENIED);
    }
    std::string& contents = simulated::Files().files[open->name];
    // Pads a gap before the position with zero bytes; replace would throw for a position beyond
    // the end.
    contents.resize(std::max(contents.size(), open->position));
    // Overwrites and extends in one step: "XYZ" at position 4 of "abcdef" gives "abcdXYZ".
    contents.replace(open->position, count, bytes);
    open->position += count;
  } else if (file != simulated::InputHandle && simulated::IsConsole(file)) {
    simulated::WriteToScreen(bytes);
  } else {
    return simulated::Fail(ERROR_INVALID_HANDLE);
  }
  *written = count;
  return 1;
}

}  // namespace cotter::platform
