// The discarding console: the operations that the measured routines call, doing as
// little as a platform can while keeping their Win32 meaning. Operations that no
// measured routine reaches fail at once.
#include "bench/discarding_platform.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cotter::platform::discarding {
namespace {

bool Keeping = false;
char Kept[KeptRoom];
std::uint32_t KeptCount = 0;

platform::Coord ScreenSize{80, 25};
std::uint64_t Cells = 0;
std::uint64_t CellCalls = 0;
std::uint32_t LongestRun = 0;

int InputDescriptor = 0;

// No count of the bytes is kept: adding to it would chain every write to the one
// before, a wait that both sides of a pair would share and that would hide them.
void Take(const void* bytes, platform::Dword count, platform::Dword* written) {
  if (Keeping) {
    KeptCount = count < KeptRoom ? count : KeptRoom;
    std::memcpy(Kept, bytes, KeptCount);
  }
  *written = count;
}

void CountCells(platform::Dword length, platform::Dword* written) {
  Cells += length;
  ++CellCalls;
  LongestRun = length > LongestRun ? length : LongestRun;
  *written = length;
}

}  // namespace

void KeepWrites(bool keep) {
  Keeping = keep;
  KeptCount = 0;
}

std::string_view LastWrite() {
  return {Kept, KeptCount};
}

void SetScreenSize(std::int16_t columns, std::int16_t rows) {
  ScreenSize = {columns, rows};
}

std::uint64_t CellWriteCount() {
  return Cells;
}

std::uint64_t CellWriteCalls() {
  return CellCalls;
}

std::uint32_t LongestCellRun() {
  return LongestRun;
}

void ResetCellWrites() {
  Cells = 0;
  CellCalls = 0;
  LongestRun = 0;
}

void SetInputDescriptor(int descriptor) {
  InputDescriptor = descriptor;
}

}  // namespace cotter::platform::discarding

namespace cotter::platform {

using discarding::InputHandle;
using discarding::OutputHandle;

Handle GetStdHandle(Dword which) {
  if (which == STD_INPUT_HANDLE) {
    return InputHandle;
  }
  return which == STD_OUTPUT_HANDLE ? OutputHandle : INVALID_HANDLE_VALUE;
}

// Neither stream is a console: the output is taken as a pipe, which the library gathers
// a buffer at a time, as it gathers what graders pipe; the input is a file, so line
// reads take the redirected way. The screen's operations answer all the same.
Bool GetConsoleMode(Handle, Dword*) {
  return 0;
}

Bool SetConsoleMode(Handle, Dword) {
  return 0;
}

Bool WriteConsoleA(Handle, const void* buffer, Dword count, Dword* written, void*) {
  discarding::Take(buffer, count, written);
  return 1;
}

Bool WriteFile(Handle, const void* buffer, Dword count, Dword* written, void*) {
  discarding::Take(buffer, count, written);
  return 1;
}

Bool ReadFile(Handle file, void* buffer, Dword count, Dword* read, void*) {
  *read = 0;
  if (file != InputHandle) {
    return 0;
  }
  ssize_t result = 0;
  do {
    result = ::read(discarding::InputDescriptor, buffer, count);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    return 0;
  }
  *read = static_cast<Dword>(result);
  return 1;
}

// The input is a file, which no peek of a pipe accepts.
Bool PeekNamedPipe(Handle, void*, Dword, Dword*, Dword*, Dword*) {
  return 0;
}

Bool ReadConsoleA(Handle, void*, Dword, Dword* read, void*) {
  *read = 0;
  return 0;
}

Bool GetConsoleScreenBufferInfo(Handle output, ConsoleScreenBufferInfo* info) {
  if (output != OutputHandle) {
    return 0;
  }
  const Coord size = discarding::ScreenSize;
  *info = {size, {0, 0}, 0x07, {0, 0, static_cast<Short>(size.X - 1), 24}, size};
  return 1;
}

Bool WriteConsoleOutputCharacterA(Handle, const char*, Dword length, Coord, Dword* written) {
  discarding::CountCells(length, written);
  return 1;
}

Bool WriteConsoleOutputAttribute(Handle, const Word*, Dword length, Coord, Dword* written) {
  discarding::CountCells(length, written);
  return 1;
}

Bool SetConsoleCursorPosition(Handle, Coord) {
  return 1;
}

// The library's output is gathered in its own buffer, as on Windows without a C
// runtime, and the discarding write takes it a buffer at a time.
TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter) {
  return nullptr;
}

Bool HasRuntimeOutput() {
  return 0;
}

Bool WriteRuntimeOutput(const void*, Dword, Dword* written) {
  *written = 0;
  return 0;
}

Bool FlushRuntimeOutput() {
  return 1;
}

// SeedFromClock shares a file with NextRandom; no benchmark seeds.
void GetSystemTime(SystemTime* time) {
  *time = {};
}

}  // namespace cotter::platform
