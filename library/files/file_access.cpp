// Raw byte access to files: each routine is one platform call with fixed arguments,
// whose failure values and last-error value reach the caller untouched.
#include "library/internal.hpp"
#include "library/library.hpp"

// What the public header names the failed open is the platform's own.
static_assert(InvalidFileHandle == platform::INVALID_HANDLE_VALUE);

namespace {

// What the last WriteBlock reported; nothing else uses it.
constinit std::uint32_t FileWriteCount = 0;

}  // namespace

FileHandle CreateForWriting(const char* name) {
  return platform::CreateFileA(name, platform::GENERIC_WRITE, 0, nullptr, platform::CREATE_ALWAYS,
                               platform::FILE_ATTRIBUTE_NORMAL, platform::NO_HANDLE);
}

FileHandle OpenForReading(const char* name) {
  return platform::CreateFileA(name, platform::GENERIC_READ, 0, nullptr, platform::OPEN_EXISTING,
                               platform::FILE_ATTRIBUTE_NORMAL, platform::NO_HANDLE);
}

Result<std::uint32_t> ReadBlock(FileHandle handle, void* buffer, std::uint32_t count) {
  if (platform::ReadFile(handle, buffer, count, &ReadCount, nullptr) == 0) {
    // GetLastError leaves the value as it is, so a report after this one still sees it.
    return {platform::GetLastError(), true};
  }
  return {ReadCount, false};
}

std::uint32_t WriteBlock(FileHandle handle, const void* buffer, std::uint32_t count) {
  // The platform sets the count to 0 before it starts, so the count alone tells how
  // much of the block went out, whatever WriteFile returns.
  platform::WriteFile(handle, buffer, count, &FileWriteCount, nullptr);
  return FileWriteCount;
}

platform::Bool CloseFileHandle(FileHandle handle) {
  return platform::CloseHandle(handle);
}
