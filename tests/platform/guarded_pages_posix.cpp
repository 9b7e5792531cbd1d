// Guarded pages from mmap, the guard made inaccessible with mprotect.
#include <sys/mman.h>
#include <unistd.h>

#include "tests/platform/guarded_pages.hpp"

std::size_t GuardedPageSize() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

char* GuardedPage() {
  const std::size_t size = GuardedPageSize();
  // Both pages come from one mapping, so the guard is certain to lie right after the first.
  void* mapping =
      ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    return nullptr;
  }
  char* page = static_cast<char*>(mapping);
  if (::mprotect(page + size, size, PROT_NONE) != 0) {
    ::munmap(page, 2 * size);
    return nullptr;
  }
  return page;
}

// Takes the pointer that GuardedPage gave, which is the start of the mapping, and unmaps the guard
// with it.
void ReleaseGuardedPage(char* page) {
  ::munmap(page, 2 * GuardedPageSize());
}
