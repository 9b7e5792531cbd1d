// The ways of walking a text that a 64-bit build chooses between when the program runs,
// and the choice itself, made from the processor's features, which are asked once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/asm/processor_features.hpp"
#include "library/library.hpp"

namespace library::text_blocks {

// The walks in rounds (text_rounds.hpp) at one width of vector: text_walks_16.cpp and
// text_walks_32.cpp. The wide ones are built for processors with 256-bit vectors and are
// called only where the processor has them.
template <std::size_t Width>
struct Walk {
  // The length of the text at start, whose bytes before from hold no terminator.
  static std::uint32_t Length(std::uintptr_t start, std::uintptr_t from);
  // Copies the rest of a text whose bytes before from hold no terminator and are copied.
  static void Copy(const char* source, char* target, std::uintptr_t from);
  static Order Compare(const char* first, const char* second);
  static void Capitalise(char* text);
};

template <>
std::uint32_t Walk<16>::Length(std::uintptr_t start, std::uintptr_t from);
template <>
void Walk<16>::Copy(const char* source, char* target, std::uintptr_t from);
template <>
Order Walk<16>::Compare(const char* first, const char* second);
template <>
void Walk<16>::Capitalise(char* text);
template <>
std::uint32_t Walk<32>::Length(std::uintptr_t start, std::uintptr_t from);
template <>
void Walk<32>::Copy(const char* source, char* target, std::uintptr_t from);
template <>
Order Walk<32>::Compare(const char* first, const char* second);
template <>
void Walk<32>::Capitalise(char* text);

enum class WalkKind : std::uint8_t {
  BlockByBlock,  // text_blocks.hpp: each block read once the one before showed no end
  Rounds16,
  Rounds32,
};

// Under valgrind, block by block, since memcheck reports what a round reads past a heap
// block; otherwise in rounds of the widest vectors that the processor offers.
inline WalkKind ChosenWalk() {
  using namespace library::processor;
  const std::uint32_t features = Features();
  if ((features & UnderValgrind) != 0) {
    return WalkKind::BlockByBlock;
  }
  return (features & Avx2Usable) != 0 ? WalkKind::Rounds32 : WalkKind::Rounds16;
}

}  // namespace library::text_blocks
