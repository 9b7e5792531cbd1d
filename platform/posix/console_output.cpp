// Console output: bytes written to a terminal, and followed in the layer's model of its
// screen.
#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/screen.hpp"

namespace cotter::platform {

Bool WriteConsoleA(Handle output, const void* buffer, Dword count, Dword* written, void*) {
  const posix::HandleRecord* record = posix::ConsoleRecordOf(output);
  Dword done = 0;
  if (record == nullptr) {
    if (written != nullptr) {
      *written = 0;
    }
    return 0;
  }
  posix::DrawHeldCells();
  const bool whole = posix::WriteAll(record->descriptor, buffer, count, &done);
  posix::TrackOutput(record->descriptor, static_cast<const char*>(buffer), done);
  if (written != nullptr) {
    *written = done;
  }
  return whole;
}

}  // namespace cotter::platform
