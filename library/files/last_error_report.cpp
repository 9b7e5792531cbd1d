// The calling thread's last system error in words: "Error <code>: <the system's text>".
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr char ErrorWord[] = "Error ";
constexpr char CodeEnd[] = ": ";
// Written in place of the system's text when the system has none, so that the
// report still ends its line.
constexpr char NoSystemText[] = "no message text is known for this code\r\n";

// The text is taken as it stands: the report has no values for insertion sequences.
constexpr platform::Dword TextRequest = platform::FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                        platform::FORMAT_MESSAGE_FROM_SYSTEM |
                                        platform::FORMAT_MESSAGE_IGNORE_INSERTS;

// The code of the report in progress, then of the last report.
constinit std::uint32_t ReportedErrorCode = 0;
// The system's text of the report in progress; allocated by the platform and
// released before the report ends.
constinit char* ReportedErrorText = nullptr;

}  // namespace

void ReportLastError() {
  // First of all: the console's set-up, which the first write may make, can change
  // the last-error value.
  ReportedErrorCode = platform::GetLastError();
  PutText(ErrorWord);
  PutUnsigned(ReportedErrorCode);
  PutText(CodeEnd);
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is where the platform
  // stores the location of the text it allocates.
  ReportedErrorText = nullptr;
  const platform::Dword length =
      platform::FormatMessageA(TextRequest, nullptr, ReportedErrorCode, 0,
                               reinterpret_cast<char*>(&ReportedErrorText), 0, nullptr);
  if (length == 0 || ReportedErrorText == nullptr) {
    // Nothing was allocated, so there is nothing to release.
    PutText(NoSystemText);
    return;
  }
  PutText(ReportedErrorText);
  platform::LocalFree(ReportedErrorText);
  ReportedErrorText = nullptr;
}
