// What the assembly interface (interface_*.S) calls where a routine's own result has no
// one form in registers: a struct, which 32-bit ELF returns through memory and PE in
// EDX:EAX, or an order that the interface gives as the flags of a comparison. Such a
// routine has a packed form, cotter_PackedName in interface_results_*.cpp, one file for
// each group of routines that a program links together, whose result is a 64-bit
// integer, which every build returns in registers: EDX:EAX on 32-bit x86, RAX on x86-64.
// The value lies in the low half, the second part or the error indicator in the high.
// Where the value itself has 64 bits (or the result has more than two parts), it goes to
// a place of its own, which the packed form takes as its last argument.
#pragma once

#include <cstdint>

#include "library/library.hpp"

namespace cotter::interface {

constexpr std::uint64_t Pack(std::uint32_t low, std::uint32_t high) {
  return std::uint64_t{high} << 32 | low;
}

template <typename Value>
constexpr std::uint64_t Pack(Result<Value> result) {
  return Pack(static_cast<std::uint32_t>(result.value), result.error ? 1 : 0);
}

}  // namespace cotter::interface
