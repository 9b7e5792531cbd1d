// The memory routines that the compiler calls on its own for ordinary C code (an
// initialised local array, a copy of a large struct), which a program without a C
// runtime has nowhere else. Built without the compiler's loop patterns, which would turn
// each loop back into a call of the routine itself.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  for (std::size_t at = 0; at < count; ++at) {
    to[at] = from[at];
  }
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  // A copy from the front takes each byte before anything overwrites it when the target
  // lies below the source; otherwise the copy starts at the back.
  if (to < from) {
    return memcpy(destination, source, count);
  }
  for (std::size_t at = count; at > 0; --at) {
    to[at - 1] = from[at - 1];
  }
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  for (std::size_t at = 0; at < count; ++at) {
    to[at] = static_cast<unsigned char>(value);
  }
  return destination;
}
}
