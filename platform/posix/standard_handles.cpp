// Standard handles and console modes. A terminal is the console here; a file or a pipe
// is not, just as on Windows. Neither asks anything of the system but whether the
// stream is a terminal, once, when a console mode is first asked for: a standard
// stream that the process was started without has a handle until the layer has seen
// that it is closed (HoldStandardNumbers), and every call on it fails as on a handle
// that names nothing, with ERROR_INVALID_HANDLE.
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"

namespace platform {

using posix::HandleRecord;

Handle GetStdHandle(Dword which) {
  const Dword descriptor = STD_INPUT_HANDLE - which;  // -10, -11, -12 give 0, 1, 2
  if (descriptor >= posix::StandardRecordCount) {
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  HandleRecord& record = posix::StandardRecord(static_cast<int>(descriptor));
  return record.descriptor < 0 ? NO_HANDLE : posix::HandleOf(record);
}

Bool GetConsoleMode(Handle console, Dword* mode) {
  const HandleRecord* record = posix::ConsoleRecordOf(console);
  if (record == nullptr) {
    return 0;
  }
  *mode = record->consoleMode;
  return 1;
}

}  // namespace platform
