// The record of platform calls.
#include <cstdio>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

// Built on first use, so a call recorded during static initialisation finds the log ready.
std::vector<Call>& Log() {
  static std::vector<Call> log;
  return log;
}

// Indexed by the value of Operation, so the names must stand in the order of its enumerators.
constexpr const char* OperationNames[] = {
    "GetStdHandle",
    "GetConsoleMode",
    "SetConsoleMode",
    "WriteConsoleA",
    "ReadConsoleA",
    "PeekConsoleInputA",
    "ReadConsoleInputA",
    "FlushConsoleInputBuffer",
    "GetNumberOfConsoleInputEvents",
    "WaitForSingleObject",
    "GetConsoleScreenBufferInfo",
    "SetConsoleCursorPosition",
    "SetConsoleTextAttribute",
    "WriteConsoleOutputCharacterA",
    "WriteConsoleOutputAttribute",
    "CreateFileA",
    "ReadFile",
    "WriteFile",
    "CloseHandle",
    "GetLastError",
    "FormatMessageA",
    "LocalFree",
    "GetSystemTime",
    "GetLocalTime",
    "SystemTimeToFileTime",
    "Sleep",
    "GetCommandLineA",
    "ExitProcess",
    "MessageBoxA",
    "PeekNamedPipe",
    "SetUnhandledExceptionFilter",
    "HasRuntimeOutput",
    "WriteRuntimeOutput",
    "FlushRuntimeOutput",
};
// Checks the count but not the order, and relies on FlushRuntimeOutput being the last operation.
static_assert(std::size(OperationNames) ==
              static_cast<std::size_t>(Operation::FlushRuntimeOutput) + 1);

std::string HandleName(platform::Handle handle) {
  if (handle == InputHandle) {
    return "input";
  }
  if (handle == OutputHandle) {
    return "output";
  }
  if (handle == ErrorHandle) {
    return "error";
  }
  char text[32];
  std::snprintf(text, sizeof text, "handle %#llx",
                static_cast<unsigned long long>(static_cast<std::uintptr_t>(handle)));
  return text;
}

std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  // Unsigned, so that a byte above 127 stays positive: 0xE9 becomes \xE9 and is not sign-extended
  // to more digits.
  for (const unsigned char byte : bytes) {
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += static_cast<char>(byte);
    } else if (byte >= 32 && byte < 127) {
      text += static_cast<char>(byte);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text + "\"";
}

}  // namespace

const char* NameOf(Operation operation) {
  return OperationNames[static_cast<std::size_t>(operation)];
}

// Leaves out a missing handle and empty bytes. Writing "hi" and a newline to the console reads
// WriteConsoleA(output, 3, "hi\x0A").
std::string Describe(const Call& call) {
  std::string parts;
  auto add = [&parts](const std::string& part) {
    parts += parts.empty() ? "" : ", ";
    parts += part;
  };
  if (call.handle != platform::NO_HANDLE) {
    add(HandleName(call.handle));
  }
  for (const std::int64_t number : call.numbers) {
    add(std::to_string(number));
  }
  if (!call.bytes.empty()) {
    add(Quoted(call.bytes));
  }
  return std::string(NameOf(call.operation)) + "(" + parts + ")";
}

// This is the live log, not a copy: a later Record can move its elements, and ForgetCalls empties
// it. Don't keep references to elements across platform calls.
const std::vector<Call>& Calls() {
  return Log();
}

std::vector<Operation> OperationsCalled() {
  std::vector<Operation> operations;
  for (const Call& call : Log()) {
    operations.push_back(call.operation);
  }
  return operations;
}

// Gives copies in call order, which stay valid when the log grows or is cleared.
std::vector<Call> CallsOf(Operation operation) {
  std::vector<Call> calls;
  for (const Call& call : Log()) {
    if (call.operation == operation) {
      calls.push_back(call);
    }
  }
  return calls;
}

void ForgetCalls() {
  Log().clear();
}

void Record(Call call) {
  // Events due at this call must arrive before the call does its work, so that the call itself can
  // see them. The platform functions therefore record first and look at their state afterwards.
  LetEventsArrive(call.operation);
  Log().push_back(std::move(call));
}

}  // namespace cotter::platform::simulated
