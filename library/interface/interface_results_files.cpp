// The packed forms of the file routines (interface_results.hpp): each with its error
// indicator, a short write and a failed close among them.
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

std::uint64_t PackedReadBlock(FileHandle handle, void* buffer,
                              std::uint32_t count) __asm__("cotter_PackedReadBlock");
std::uint64_t PackedReadBlock(FileHandle handle, void* buffer, std::uint32_t count) {
  return Pack(ReadBlock(handle, buffer, count));
}

std::uint64_t PackedWriteBlock(FileHandle handle, const void* buffer,
                               std::uint32_t count) __asm__("cotter_PackedWriteBlock");
std::uint64_t PackedWriteBlock(FileHandle handle, const void* buffer, std::uint32_t count) {
  const std::uint32_t written = WriteBlock(handle, buffer, count);
  return Pack(written, written != count ? 1 : 0);
}

std::uint64_t PackedCloseFileHandle(FileHandle handle) __asm__("cotter_PackedCloseFileHandle");
std::uint64_t PackedCloseFileHandle(FileHandle handle) {
  const std::int32_t closed = CloseFileHandle(handle);
  return Pack(static_cast<std::uint32_t>(closed), closed == 0 ? 1 : 0);
}
}
