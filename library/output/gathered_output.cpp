// Gathered output: the bytes of the output routines held until they reach the system in
// one write, and the rules of when they do.
#include "library/internal.hpp"

constinit GatheredOutput cotter::Gathered{};

namespace {

void WriteOut(const char* bytes, std::uint32_t count) {
  if (ConsoleState.outputIsConsole) {
    platform::WriteConsoleA(ConsoleState.outputHandle, bytes, count, &ConsoleState.writeCount,
                            nullptr);
  } else {
    platform::WriteFile(ConsoleState.outputHandle, bytes, count, &ConsoleState.writeCount, nullptr);
  }
}

// The room that PutBytes may fill in place: none on a console, whose every write must be
// looked at for a line end.
std::uint32_t QuickRoom() {
  return ConsoleState.outputIsConsole ? 0 : GatheredCapacity - Gathered.length;
}

// One write of everything held, and the buffer empty afterwards whatever the write gave.
// A write that fails is reported as every write is, in the count and the last error;
// what it did not take is not tried again, so that no byte is written twice and nothing
// waits behind a stream that has failed.
void WriteHeld() {
  GatheredOutput& output = Gathered;
  if (output.length == 0) {
    return;
  }
  output.writing = true;
  WriteOut(output.bytes, output.length);
  output.writing = false;
  output.length = 0;
  output.quickRoom = QuickRoom();
}

// Run by the platform as an exception that nothing handles is about to end the process.
// A crash in the middle of a write leaves the bytes to that write: none go twice.
std::int32_t WriteHeldBeforeTheEnd(void*) {
  if (!Gathered.writing) {
    WriteHeld();
  }
  return platform::EXCEPTION_CONTINUE_SEARCH;
}

// Once, before the first byte is held.
void KeepThroughCrashes() {
  if (!Gathered.keptThroughCrashes) {
    Gathered.keptThroughCrashes = true;
    platform::SetUnhandledExceptionFilter(WriteHeldBeforeTheEnd);
  }
}

// Adds the bytes after those held, writing the buffer out each time it is full.
void Hold(const char* bytes, std::uint32_t count) {
  GatheredOutput& output = Gathered;
  while (count > 0) {
    if (output.length == GatheredCapacity) {
      WriteHeld();
    }
    const std::uint32_t room = GatheredCapacity - output.length;
    const std::uint32_t taken = count < room ? count : room;
    __builtin_memcpy(output.bytes + output.length, bytes, taken);
    output.length += taken;
    bytes += taken;
    count -= taken;
  }
}

bool EndsALine(const char* bytes, std::uint32_t count) {
  for (std::uint32_t index = 0; index < count; ++index) {
    if (bytes[index] == '\n') {
      return true;
    }
  }
  return false;
}

}  // namespace

void cotter::PutBytesOtherwise(const char* bytes, std::uint32_t count) {
  if (ConsoleState.outputJoinsRuntime) {
    platform::WriteRuntimeOutput(bytes, count, &ConsoleState.writeCount);
    return;
  }
  if (ConsoleState.initialised == 0) {
    SetUpConsole();
    if (ConsoleState.outputJoinsRuntime) {
      platform::WriteRuntimeOutput(bytes, count, &ConsoleState.writeCount);
      return;
    }
  }
  KeepThroughCrashes();
  GatheredOutput& output = Gathered;
  if (ConsoleState.outputIsConsole) {
    // A line is written once it has ended, with what came before it.
    Hold(bytes, count);
    if (EndsALine(bytes, count)) {
      WriteHeld();
    }
    return;
  }
  if (count > GatheredCapacity - output.length) {
    WriteHeld();
    // A text as large as the buffer goes out in a write of its own, not in pieces.
    if (count >= GatheredCapacity) {
      WriteOut(bytes, count);
      return;
    }
  }
  Hold(bytes, count);
  output.quickRoom = QuickRoom();
}

void cotter::WriteGatheredOutput() {
  if (ConsoleState.outputJoinsRuntime) {
    platform::FlushRuntimeOutput();
  } else {
    WriteHeld();
  }
}
