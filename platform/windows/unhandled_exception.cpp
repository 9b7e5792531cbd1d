// The filter of an exception that nothing handles, run before the process ends. The
// system's filter takes a record of its own calling convention; the boundary's is an
// ordinary routine, called from the one filter that this layer sets.
#include "platform/windows/system.hpp"

namespace cotter::platform {
namespace {

constinit TopLevelExceptionFilter BoundaryFilter = nullptr;
// The filter that was set before this layer's, run after it: the C runtime's, in a
// program that has one.
constinit LPTOP_LEVEL_EXCEPTION_FILTER EarlierFilter = nullptr;
constinit bool FilterSet = false;

LONG WINAPI RunFilters(EXCEPTION_POINTERS* exception) {
  const TopLevelExceptionFilter boundary = BoundaryFilter;
  if (boundary != nullptr) {
    const LONG verdict = boundary(exception);
    if (verdict != EXCEPTION_CONTINUE_SEARCH) {
      return verdict;
    }
  }
  return EarlierFilter != nullptr ? EarlierFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter filter) {
  const TopLevelExceptionFilter previous = BoundaryFilter;
  BoundaryFilter = filter;
  if (!FilterSet) {
    FilterSet = true;
    EarlierFilter = ::SetUnhandledExceptionFilter(RunFilters);
  }
  return previous;
}

}  // namespace cotter::platform
