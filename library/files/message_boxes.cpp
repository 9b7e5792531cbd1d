// Modal message boxes of the platform, without an owner window. They keep no state
// and leave the console alone, but for the output before them, which they write out.
#include "library/internal.hpp"
#include "library/library.hpp"

// The answers that the public header names are the platform's own.
static_assert(AnswerYes == platform::IDYES && AnswerNo == platform::IDNO);

namespace {

// An absent caption gives a title of one blank rather than the platform's own default.
constexpr char ShowMessageCaption[] = " ";
constexpr char AskYesNoCaption[] = " ";

}  // namespace

// A box needs no console, and fetches none: what the library has written goes out
// before it.
void ShowMessage(const char* text, const char* caption) {
  FlushHeldOutput();
  platform::MessageBoxA(platform::NO_HANDLE, text,
                        caption != nullptr ? caption : ShowMessageCaption, platform::MB_OK);
}

std::int32_t AskYesNo(const char* text, const char* caption) {
  FlushHeldOutput();
  return platform::MessageBoxA(platform::NO_HANDLE, text,
                               caption != nullptr ? caption : AskYesNoCaption,
                               platform::MB_YESNO | platform::MB_ICONQUESTION);
}
