// Pages for the tests of reads at a page's end: a readable and writable page that the
// page after it guards, which no access may touch, from each system's own calls
// (guarded_pages_posix.cpp, guarded_pages_windows.cpp).
#pragma once

#include <cstddef>

// The size of a page.
std::size_t GuardedPageSize();
// A page of GuardedPageSize() bytes with its guard right after it, or nullptr.
char* GuardedPage();
void ReleaseGuardedPage(char* page);
