#include "library/library.hpp"

std::uint32_t TextLength(const char* text) {
  const char* end = text;
  while (*end != 0) {
    ++end;
  }
  return static_cast<std::uint32_t>(end - text);
}
