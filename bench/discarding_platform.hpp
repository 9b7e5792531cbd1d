// A platform layer for the benchmarks: a console that takes every write and throws
// it away, so that what a benchmark measures is the library's own work. Standard
// input is a real descriptor, read with read(2), for the benchmarks that read lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace cotter::platform::discarding {

// The console's handles. Output is a pipe and input a file: neither is a console.
inline constexpr platform::Handle InputHandle = platform::Handle(0x10);
inline constexpr platform::Handle OutputHandle = platform::Handle(0x14);

// When set, each write's bytes are kept (up to KeptRoom of them), so that a check
// can compare what two routines wrote, the library's once its output held is written out
// (FlushOutput); off while benchmarks run.
inline constexpr std::uint32_t KeptRoom = 64;
void KeepWrites(bool keep);
std::string_view LastWrite();

// The screen buffer that GetConsoleScreenBufferInfo reports, and the count of the
// cells that the writes of characters and attributes were given since the last reset.
void SetScreenSize(std::int16_t columns, std::int16_t rows);
std::uint64_t CellWriteCount();
std::uint64_t CellWriteCalls();
std::uint32_t LongestCellRun();
void ResetCellWrites();

// The descriptor that ReadFile on the input handle reads: 0 (standard input) at first.
void SetInputDescriptor(int descriptor);

}  // namespace cotter::platform::discarding
