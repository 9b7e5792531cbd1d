// Message boxes: each one is kept with its text, caption and type, and answered with
// the answer that the test set. Until a test sets one, no box can be shown.
#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

struct MessageBoxState {
  std::int32_t answer = 0;
  std::vector<ShownBox> shown;
};

MessageBoxState& MessageBoxes() {
  static MessageBoxState state;
  return state;
}

}  // namespace

void ResetMessageBoxes() {
  MessageBoxes() = MessageBoxState{};
}

void SetMessageBoxAnswer(std::int32_t answer) {
  MessageBoxes().answer = answer;
}

const std::vector<ShownBox>& ShownBoxes() {
  return MessageBoxes().shown;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

std::int32_t MessageBoxA(Handle owner, const char* text, const char* caption, std::uint32_t type) {
  simulated::Record(
      {simulated::Operation::MessageBoxA, owner, {type}, text != nullptr ? text : ""});
  simulated::MessageBoxState& state = simulated::MessageBoxes();
  auto given = [](const char* string) {
    return string != nullptr ? std::optional<std::string>(string) : std::nullopt;
  };
  state.shown.push_back({owner, given(text), given(caption), type});
  // Button codes are positive; anything else is a box that could not be shown.
  if (state.answer <= 0) {
    simulated::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  }
  return state.answer;
}

}  // namespace cotter::platform
