// The packed form of the yes/no question (interface_results.hpp): the answer, and the
// error indicator when no box could be shown.
#include "library/asm/interface_results.hpp"

using library::interface::Pack;

extern "C" {

std::uint64_t PackedAskYesNo(const char* text,
                             const char* caption) __asm__("cotter_PackedAskYesNo");
std::uint64_t PackedAskYesNo(const char* text, const char* caption) {
  const std::int32_t answer = AskYesNo(text, caption);
  return Pack(static_cast<std::uint32_t>(answer), answer == AnswerFailed ? 1 : 0);
}
}
