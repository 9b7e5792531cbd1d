// The packed form of the yes/no question (interface_results.hpp): the answer, and the
// error indicator when it is no button of the box. A platform that cannot show one
// gives its own failure value, 0 or, under Wine with no display, -1.
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

std::uint64_t PackedAskYesNo(const char* text,
                             const char* caption) __asm__("cotter_PackedAskYesNo");
std::uint64_t PackedAskYesNo(const char* text, const char* caption) {
  const std::int32_t answer = AskYesNo(text, caption);
  const bool answered = answer == AnswerYes || answer == AnswerNo;
  return Pack(static_cast<std::uint32_t>(answer), answered ? 0 : 1);
}
}
