// Files and the other byte streams behind a handle. Standard output redirected to a
// file lands in FileOutput; WriteFile on the console writes to the console.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace platform {

using simulated::Operation;

Bool WriteFile(Handle file, const void* buffer, Dword count, Dword* written, void*) {
  const std::string bytes(static_cast<const char*>(buffer), count);
  simulated::Record({Operation::WriteFile, file, {count}, bytes});
  simulated::ProcessState& process = simulated::Process();
  *written = 0;
  if (file == simulated::OutputHandle && process.standardOutput == simulated::Stream::File) {
    process.fileOutput += bytes;
  } else if (file != simulated::InputHandle && simulated::IsConsole(file)) {
    simulated::WriteToScreen(bytes);
  } else {
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *written = count;
  return 1;
}

}  // namespace platform
