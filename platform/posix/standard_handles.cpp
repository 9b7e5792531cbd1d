// Standard handles and console modes. A terminal is the console here; a file or a pipe
// is not, just as on Windows. GetStdHandle asks nothing of the system. A standard
// stream that the process was started without has no handle once the layer has seen
// that its descriptor is closed (at its first console question, or when its number is
// held: HoldStandardNumbers); until then a call on its handle fails as a call on a
// closed descriptor does, with ERROR_INVALID_HANDLE all the same.
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"

namespace cotter::platform {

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

}  // namespace cotter::platform
