#include "platform/posix/handles.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/errors.hpp"

namespace cotter::platform::posix {
namespace {

constinit HandleRecord Records[RecordCount] = {
    {0, Medium::NotYetKnown, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT},
    {1, Medium::NotYetKnown, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT},
    {2, Medium::NotYetKnown, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT},
};

// Handle values are small multiples of four, as on Windows; 0 and ~0 name nothing.
constexpr std::uintptr_t HandleStep = 4;

constinit bool StandardNumbersHeld = false;

bool IsStandard(const HandleRecord& record) {
  return &record - Records < static_cast<std::ptrdiff_t>(StandardRecordCount);
}

}  // namespace

HandleRecord* RecordOf(Handle handle) {
  const auto value = static_cast<std::uintptr_t>(handle);
  // Record 0 is handle 4 and record 63 is handle 256; 260 / 4 = 65 is past the table.
  if (value % HandleStep != 0 || value == 0 || value / HandleStep > RecordCount) {
    return nullptr;
  }
  HandleRecord& record = Records[value / HandleStep - 1];
  return record.descriptor < 0 ? nullptr : &record;
}

Handle HandleOf(const HandleRecord& record) {
  return Handle((static_cast<std::uintptr_t>(&record - Records) + 1) * HandleStep);
}

HandleRecord& StandardRecord(int descriptor) {
  // The index is not checked here; GetStdHandle limits it to 0 to 2 first.
  return Records[descriptor];
}

HandleRecord* FreeRecord() {
  for (std::uint32_t index = StandardRecordCount; index < RecordCount; ++index) {
    if (Records[index].descriptor < 0) {
      return &Records[index];
    }
  }
  return nullptr;
}

bool IsTerminal(HandleRecord& record) {
  if (record.medium == Medium::NotYetKnown) {
    const bool terminal = ::isatty(record.descriptor) == 1;
    if (!terminal && errno == EBADF && IsStandard(record)) {
      record.descriptor = -1;
    }
    record.medium = terminal ? Medium::Terminal : Medium::Stream;
  }
  return record.medium == Medium::Terminal;
}

// Once: a number held stays held, and a stream found open then is not looked at again.
void HoldStandardNumbers() {
  if (StandardNumbersHeld) {
    return;
  }
  StandardNumbersHeld = true;
  // In rising order, so that each /dev/null takes the lowest free number: its own.
  for (std::uint32_t index = 0; index < StandardRecordCount; ++index) {
    const int descriptor = static_cast<int>(index);
    if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", O_RDWR);
      Records[index].descriptor = -1;
    }
  }
}

HandleRecord* ConsoleRecordOf(Handle console) {
  HandleRecord* record = RecordOf(console);
  if (record == nullptr || !IsTerminal(*record)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return record;
}

HandleRecord* StreamRecordOf(Handle handle, Dword transfer) {
  HandleRecord* record = RecordOf(handle);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((record->refusedAccess & transfer) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return record;
}

}  // namespace cotter::platform::posix
