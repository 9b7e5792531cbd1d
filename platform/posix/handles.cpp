#include "platform/posix/handles.hpp"

#include <unistd.h>

#include "platform/posix/errors.hpp"

namespace platform::posix {
namespace {

constinit HandleRecord Records[RecordCount] = {
    {0, Medium::NotYetKnown, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT},
    {1, Medium::NotYetKnown, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT},
    {2, Medium::NotYetKnown, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT},
};

// Handle values are small multiples of four, as on Windows; 0 and ~0 name nothing.
constexpr std::uintptr_t HandleStep = 4;

}  // namespace

HandleRecord* RecordOf(Handle handle) {
  const auto value = static_cast<std::uintptr_t>(handle);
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
    record.medium = ::isatty(record.descriptor) == 1 ? Medium::Terminal : Medium::Stream;
  }
  return record.medium == Medium::Terminal;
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

}  // namespace platform::posix
