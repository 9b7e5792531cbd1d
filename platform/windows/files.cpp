// Files: opened, read and closed.
#include "platform/windows/system.hpp"

namespace cotter::platform {

using windows::FromSystem;
using windows::ToSystem;

Handle CreateFileA(const char* name, Dword access, Dword shareMode, void* security,
                   Dword disposition, Dword flags, Handle templateFile) {
  // A failed open gives INVALID_HANDLE_VALUE, not 0, and the conversion keeps that value, so
  // callers must compare with it.
  return FromSystem(::CreateFileA(name, access, shareMode,
                                  static_cast<SECURITY_ATTRIBUTES*>(security), disposition, flags,
                                  ToSystem(templateFile)));
}

Bool ReadFile(Handle file, void* buffer, Dword count, Dword* read, void* overlapped) {
  // At the end of a file the read succeeds with a count of 0, so success alone does not mean that
  // bytes arrived.
  return ::ReadFile(ToSystem(file), buffer, count, ToSystem(read),
                    static_cast<OVERLAPPED*>(overlapped));
}

Bool CloseHandle(Handle object) {
  return ::CloseHandle(ToSystem(object));
}

}  // namespace cotter::platform
