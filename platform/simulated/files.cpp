// Files and the other byte streams behind a handle: named files in memory, opened, read
// and closed, and the file that standard input can be redirected to. Share mode 0
// holds: a file open under one handle cannot be opened under another.
#include <algorithm>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

// The open files are keyed by handle, so a name has to be searched for. Names are compared
// exactly, case included.
bool IsOpen(const std::string& name) {
  for (const auto& [handle, file] : Files().open) {
    if (file.name == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

FileSystem& Files() {
  static FileSystem files;
  return files;
}

// The pointer goes straight into the map: it holds until that handle is closed or the files are
// reset.
OpenFile* OpenFileOf(platform::Handle handle) {
  auto found = Files().open.find(static_cast<std::uintptr_t>(handle));
  return found == Files().open.end() ? nullptr : &found->second;
}

// Also forgets the open handles and starts handle values at 0x1000 again.
void ResetFiles() {
  Files() = FileSystem{};
}

// Replaces the contents even while the file is open; the open handle keeps its position.
void SetFileContents(const std::string& name, const std::string& bytes) {
  Files().files[name] = bytes;
}

bool FileExists(const std::string& name) {
  return Files().files.count(name) != 0;
}

// A missing file gives an empty string, just like an empty file; FileExists tells them apart.
// Using find avoids creating an entry.
std::string FileContents(const std::string& name) {
  auto found = Files().files.find(name);
  return found == Files().files.end() ? std::string() : found->second;
}

void SetStandardInputBytes(const std::string& bytes) {
  Process().standardInput = Stream::File;
  Process().inputFile = bytes;
  Process().inputFilePosition = 0;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

// Records access, share mode, disposition, flags, then the security attributes' and the
// template file's values (0 for none), and the name.
Handle CreateFileA(const char* name, Dword access, Dword shareMode, void* security,
                   Dword disposition, Dword flags, Handle templateFile) {
  simulated::Record({Operation::CreateFileA,
                     NO_HANDLE,
                     {access, shareMode, disposition, flags,
                      static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(security)),
                      static_cast<std::int64_t>(templateFile)},
                     name});
  simulated::FileSystem& files = simulated::Files();
  // Must come before the truncation below, so that CREATE_ALWAYS can't empty a file that is still
  // open.
  if (simulated::IsOpen(name)) {
    simulated::Fail(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  // Read before CREATE_ALWAYS adds the name, or every new file would seem to have existed.
  const bool exists = files.files.count(name) != 0;
  if (disposition == OPEN_EXISTING && !exists) {
    simulated::Fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (disposition == CREATE_ALWAYS) {
    files.files[name].clear();
  }
  // The last error is set on success too: CREATE_ALWAYS over an existing file returns a good
  // handle and leaves ERROR_ALREADY_EXISTS.
  simulated::SetLastError(disposition == CREATE_ALWAYS && exists ? ERROR_ALREADY_EXISTS
                                                                 : ERROR_SUCCESS);
  // Values run 0x1000, 0x1004 and so on, and closing a handle doesn't free its value for reuse.
  const std::uintptr_t handle = files.nextHandle;
  files.nextHandle += 4;
  files.open[handle] = {name, access, 0};
  return Handle(handle);
}

Bool ReadFile(Handle file, void* buffer, Dword count, Dword* read, void*) {
  simulated::Record({Operation::ReadFile, file, {count}, {}});
  *read = 0;
  simulated::ProcessState& process = simulated::Process();
  const std::string* bytes = nullptr;
  std::size_t* position = nullptr;
  // A redirected file and a pipe share the same bytes and position, so both are read here.
  if (file == simulated::InputHandle && process.standardInput != simulated::Stream::Console) {
    bytes = &process.inputFile;
    position = &process.inputFilePosition;
  } else if (simulated::OpenFile* open = simulated::OpenFileOf(file)) {
    if ((open->access & GENERIC_READ) == 0) {
      return simulated::Fail(ERROR_ACCESS_DENIED);
    }
    bytes = &simulated::Files().files[open->name];
    position = &open->position;
  } else {
    return simulated::Fail(ERROR_INVALID_HANDLE);
  }
  // The min keeps the unsigned subtraction from wrapping when the contents were shortened under an
  // open handle: size 3 and position 5 give 0.
  const std::size_t available = bytes->size() - std::min(*position, bytes->size());
  // Only a drained pipe fails: ERROR_NO_DATA while its writer may send more, ERROR_BROKEN_PIPE
  // once it is closed. A file at its end succeeds with 0 bytes.
  if (available == 0 && file == simulated::InputHandle &&
      process.standardInput == simulated::Stream::Pipe) {
    return simulated::Fail(process.inputPipeOpen ? ERROR_NO_DATA : ERROR_BROKEN_PIPE);
  }
  const std::size_t taken = std::min<std::size_t>(available, count);
  bytes->copy(static_cast<char*>(buffer), taken, *position);
  *position += taken;
  *read = static_cast<Dword>(taken);
  return 1;
}

Bool CloseHandle(Handle object) {
  simulated::Record({Operation::CloseHandle, object, {}, {}});
  // Nothing erased means the handle was not open, as on a second close. The file's contents stay.
  if (simulated::Files().open.erase(static_cast<std::uintptr_t>(object)) == 0) {
    return simulated::Fail(ERROR_INVALID_HANDLE);
  }
  return 1;
}

}  // namespace cotter::platform
