// The C runtime's standard output stream of the simulated process, and its crash: the
// unhandled-exception filter, run when a test says the process crashes.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

// Text passes through two stages here: writes append to runtimeHeld in the process state, and a
// flush moves all of it to the screen or to fileOutput. The platform operations record their call
// before they do anything else; the functions that a test calls directly record nothing. The
// filter is a variable of its own, apart from the process state.
constinit platform::TopLevelExceptionFilter Filter = nullptr;

}  // namespace

std::int32_t RaiseUnhandledException() {
  // The filter gets a null exception pointer, so only one that does not read its argument can run
  // here.
  return Filter != nullptr ? Filter(nullptr) : platform::EXCEPTION_CONTINUE_SEARCH;
}

void SetRuntimeOutput(bool present) {
  Process().runtimeOutput = present;
}

void WriteWithRuntime(const std::string& bytes) {
  Process().runtimeHeld += bytes;
}

const std::string& RuntimeOutputHeld() {
  return Process().runtimeHeld;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter filter) {
  simulated::Record({Operation::SetUnhandledExceptionFilter, NO_HANDLE, {}, {}});
  const TopLevelExceptionFilter previous = simulated::Filter;
  simulated::Filter = filter;
  return previous;
}

Bool HasRuntimeOutput() {
  simulated::Record({Operation::HasRuntimeOutput, NO_HANDLE, {}, {}});
  return simulated::Process().runtimeOutput ? 1 : 0;
}

Bool WriteRuntimeOutput(const void* buffer, Dword count, Dword* written) {
  const std::string bytes(static_cast<const char*>(buffer), count);
  simulated::Record({Operation::WriteRuntimeOutput, NO_HANDLE, {count}, bytes});
  simulated::ProcessState& process = simulated::Process();
  // Without a runtime the attempt is still in the record, bytes included, but nothing is held.
  if (!process.runtimeOutput) {
    *written = 0;
    return simulated::Fail(ERROR_INVALID_HANDLE);
  }
  process.runtimeHeld += bytes;
  *written = count;
  return 1;
}

Bool FlushRuntimeOutput() {
  simulated::Record({Operation::FlushRuntimeOutput, NO_HANDLE, {}, {}});
  simulated::ProcessState& process = simulated::Process();
  const std::string held = std::move(process.runtimeHeld);
  // A moved-from string has unspecified contents; without the clear, a second flush could hand on
  // the same text again.
  process.runtimeHeld.clear();
  // A pipe is treated as a file: whatever is not the console collects in fileOutput.
  if (process.standardOutput == simulated::Stream::Console) {
    simulated::WriteToScreen(held);
  } else {
    process.fileOutput += held;
  }
  return 1;
}

}  // namespace cotter::platform
