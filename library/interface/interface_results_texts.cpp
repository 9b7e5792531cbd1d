// The packed form of the text comparison (interface_results.hpp): the two bytes where
// the texts part, or their two terminators, which the interface compares itself, so
// that every flag is as a comparison of the bytes leaves it.
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

std::uint64_t PackedTextCompare(const char* first,
                                const char* second) __asm__("cotter_PackedTextCompare");
std::uint64_t PackedTextCompare(const char* first, const char* second) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(first);
  const auto* b = reinterpret_cast<const std::uint8_t*>(second);
  while (*a == *b && *a != 0) {
    ++a;
    ++b;
  }
  return Pack(*a, *b);
}
}
