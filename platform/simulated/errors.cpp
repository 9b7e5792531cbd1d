// The last error of the simulated process, and the system's message texts:
// FormatMessageA hands out copies of the texts that the tests set, and LocalFree takes
// them back. A text is delivered only as FormatMessageA
// is asked for it: allocated, from the system, and with its insertion sequences left
// alone unless there are arguments for them.
#include <map>
#include <memory>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

struct ErrorTextState {
  std::map<platform::Dword, std::string> texts;
  std::map<const char*, std::unique_ptr<char[]>> allocated;  // handed out, not yet freed
  std::vector<const char*> handedOut;
};

ErrorTextState& ErrorTexts() {
  static ErrorTextState state;
  return state;
}

// A percent sign before a digit: a place for an argument.
bool HasInsertionSequence(const std::string& text) {
  for (std::size_t place = 0; place + 1 < text.size(); ++place) {
    if (text[place] == '%' && text[place + 1] >= '1' && text[place + 1] <= '9') {
      return true;
    }
  }
  return false;
}

std::int64_t NumberOf(const void* pointer) {
  return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace

void SetLastError(platform::Dword code) {
  Process().lastError = code;
}

platform::Bool Fail(platform::Dword code) {
  SetLastError(code);
  return 0;
}

void ResetErrorTexts() {
  ErrorTexts() = ErrorTextState{};
}

void SetErrorText(platform::Dword code, const std::string& text) {
  ErrorTexts().texts[code] = text;
}

const std::vector<const char*>& ErrorTextsHandedOut() {
  return ErrorTexts().handedOut;
}

std::size_t ErrorTextsNotFreed() {
  return ErrorTexts().allocated.size();
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

Dword GetLastError() {
  simulated::Record({Operation::GetLastError, NO_HANDLE, {}, {}});
  return simulated::Process().lastError;
}

Dword FormatMessageA(Dword flags, const void* source, Dword messageId, Dword languageId,
                     char* buffer, Dword size, void* arguments) {
  simulated::Record({Operation::FormatMessageA,
                     NO_HANDLE,
                     {flags, simulated::NumberOf(source), messageId, languageId, size,
                      simulated::NumberOf(arguments)},
                     {}});
  constexpr Dword Required = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;
  simulated::ErrorTextState& state = simulated::ErrorTexts();
  if ((flags & Required) != Required) {
    simulated::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto found = state.texts.find(messageId);
  if (found == state.texts.end()) {
    simulated::SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::string& text = found->second;
  if ((flags & FORMAT_MESSAGE_IGNORE_INSERTS) == 0 && arguments == nullptr &&
      simulated::HasInsertionSequence(text)) {
    simulated::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto copy = std::make_unique<char[]>(std::max<std::size_t>(text.size() + 1, size));
  text.copy(copy.get(), text.size());
  copy[text.size()] = 0;
  char* location = copy.get();
  state.allocated[location] = std::move(copy);
  state.handedOut.push_back(location);
  *reinterpret_cast<char**>(buffer) = location;
  return static_cast<Dword>(text.size());
}

// NULL on success; the memory itself, with the last error set, when it is not a text
// that FormatMessageA handed out.
void* LocalFree(void* memory) {
  simulated::Record({Operation::LocalFree, NO_HANDLE, {simulated::NumberOf(memory)}, {}});
  if (memory == nullptr) {
    return nullptr;
  }
  if (simulated::ErrorTexts().allocated.erase(static_cast<const char*>(memory)) == 0) {
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  return nullptr;
}

}  // namespace cotter::platform
