// The packed form of the command-line tail (interface_results.hpp): whether there is no
// tail, then whether it was cut.
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

std::uint64_t PackedGetArgumentTail(char* destination,
                                    std::uint32_t size) __asm__("cotter_PackedGetArgumentTail");
std::uint64_t PackedGetArgumentTail(char* destination, std::uint32_t size) {
  const ArgumentTail tail = GetArgumentTail(destination, size);
  return Pack(tail.noTail ? 1 : 0, tail.truncated ? 1 : 0);
}
}
