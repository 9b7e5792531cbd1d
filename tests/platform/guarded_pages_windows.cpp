// Guarded pages from VirtualAlloc, the guard made inaccessible with VirtualProtect. The
// three KERNEL32 calls are declared here as Win32 documents them, for this test alone:
// the system's headers belong to the Windows layer.
#include <cstdint>

#include "tests/platform/guarded_pages.hpp"

namespace {

using Dword = std::uint32_t;

constexpr Dword MemCommit = 0x1000;
constexpr Dword MemReserve = 0x2000;
constexpr Dword MemRelease = 0x8000;
constexpr Dword PageNoAccess = 0x01;
constexpr Dword PageReadWrite = 0x04;

// x86 Windows pages are 4 KiB.
constexpr std::size_t PageSize = 4096;

}  // namespace

extern "C" {
__declspec(dllimport) void* __stdcall VirtualAlloc(void* address, std::size_t size, Dword type,
                                                   Dword protection);
__declspec(dllimport) int __stdcall VirtualProtect(void* address, std::size_t size,
                                                   Dword protection, Dword* before);
__declspec(dllimport) int __stdcall VirtualFree(void* address, std::size_t size, Dword type);
}

std::size_t GuardedPageSize() {
  return PageSize;
}

char* GuardedPage() {
  void* area = VirtualAlloc(nullptr, 2 * PageSize, MemCommit | MemReserve, PageReadWrite);
  if (area == nullptr) {
    return nullptr;
  }
  char* page = static_cast<char*>(area);
  Dword before = 0;
  if (VirtualProtect(page + PageSize, PageSize, PageNoAccess, &before) == 0) {
    VirtualFree(area, 0, MemRelease);
    return nullptr;
  }
  return page;
}

void ReleaseGuardedPage(char* page) {
  VirtualFree(page, 0, MemRelease);
}
