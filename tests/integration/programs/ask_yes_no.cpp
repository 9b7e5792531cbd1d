// Shows a message, then asks a question, and writes the answer. When no box could be
// shown, it first reports the reason (the process's first console output) and what the
// platform itself returns for the same box.
#include "library/library.hpp"

namespace {

constexpr char Question[] = "Keep going?";
constexpr char Caption[] = "Question";

}  // namespace

extern "C" void EntryRoutine() {
  ShowMessage("The files are ready.", nullptr);
  const std::int32_t answer = AskYesNo(Question, Caption);
  if (answer != platform::IDYES && answer != platform::IDNO) {
    ReportLastError();
    PutText("platform ");
    PutSigned(platform::MessageBoxA(platform::NO_HANDLE, Question, Caption,
                                    platform::MB_YESNO | platform::MB_ICONQUESTION));
    PutNewLine();
  }
  PutText("answer ");
  PutSigned(answer);
  PutNewLine();
  ExitProgram(0);
}
