// The clock and sleeping.
#include "platform/windows/system.hpp"

namespace cotter::platform {

void GetSystemTime(SystemTime* time) {
  ::GetSystemTime(reinterpret_cast<SYSTEMTIME*>(time));
}

// Unlike GetSystemTime, which gives UTC, this follows the time zone.
void GetLocalTime(SystemTime* time) {
  ::GetLocalTime(reinterpret_cast<SYSTEMTIME*>(time));
}

Bool SystemTimeToFileTime(const SystemTime* time, FileTime* fileTime) {
  // Gives 0 for an impossible date. No time zone is applied: a local time in gives a local stamp
  // out.
  return ::SystemTimeToFileTime(reinterpret_cast<const SYSTEMTIME*>(time),
                                reinterpret_cast<FILETIME*>(fileTime));
}

void Sleep(Dword milliseconds) {
  ::Sleep(milliseconds);
}

}  // namespace cotter::platform
