// The ways of walking a text that the library chooses between when the program runs,
// and the choice itself, made from the processor's features, which are asked once.
#pragma once

#include <cstdint>

#include "library/asm/processor_features.hpp"
#include "library/asm/text_walks.hpp"

namespace cotter::text_blocks {

enum class WalkKind : std::uint8_t {
  BlockByBlock,  // text_blocks.hpp: each block read once the one before showed no end
  Vectors16,     // library/asm/text_walks.hpp, in vectors of 16 bytes
  Vectors32,     // the same in vectors of 32 bytes, on 64-bit builds
};

// Does this build have the walks in vectors of 32 bytes? x86-64 alone.
inline constexpr bool HasVectors32 = sizeof(std::uintptr_t) == 8;

// What the walks in vectors of 16 bytes need of the processor: SSE2, which every 64-bit
// processor has and a 32-bit one may lack, where the word loop of text_blocks.hpp runs.
inline constexpr std::uint32_t Vectors16Need =
    sizeof(std::uintptr_t) == 8 ? 0 : cotter::processor::Sse2Usable;
inline constexpr std::uint32_t Vectors32Need = HasVectors32 ? cotter::processor::Avx2Usable : 0;

// Under valgrind, block by block, since memcheck reports what the walks in vectors read
// past a heap block; otherwise in the widest vectors that the processor offers.
[[gnu::cold, gnu::noinline]] inline WalkKind ChosenWalkOnceAsked() {
  using namespace cotter::processor;
  const std::uint32_t features = Features();
  if ((features & UnderValgrind) != 0 || (features & Vectors16Need) != Vectors16Need) {
    return WalkKind::BlockByBlock;
  }
  if (HasVectors32 && (features & Vectors32Need) != 0) {
    return WalkKind::Vectors32;
  }
  return WalkKind::Vectors16;
}

// The walk in vectors that the features choose, once they are known: the word is compared
// with the answers that choose vectors, which costs a load, a comparison and a branch that
// goes the same way every time. BlockByBlock both where they choose no vectors and where
// nobody has asked yet.
[[gnu::always_inline]] inline WalkKind KnownWalk() {
  using namespace cotter::processor;
  const std::uint32_t known =
      ProcessorFeatures & (FeaturesAsked | UnderValgrind | Vectors16Need | Vectors32Need);
  if (HasVectors32 && known == (FeaturesAsked | Vectors16Need | Vectors32Need)) {
    return WalkKind::Vectors32;
  }
  if (known == (FeaturesAsked | Vectors16Need)) {
    return WalkKind::Vectors16;
  }
  return WalkKind::BlockByBlock;
}

// The walk, with the processor asked first where nobody has asked yet.
[[gnu::always_inline]] inline WalkKind ChosenWalk() {
  const WalkKind known = KnownWalk();
  return known != WalkKind::BlockByBlock ? known : ChosenWalkOnceAsked();
}

// A routine in the walk that the features chose, for Walks, a struct of its walks:
// Vectors16, Vectors32 (called only where the build has it) and BlockByBlock, each taking
// the routine's arguments. InKnownWalk, inlined into the routine, is a comparison and a
// jump to a walk in vectors; everything else, the question to the processor and the walk
// block by block included, is InChosenWalk's, kept out of it so that the routine saves
// nothing and sets up no frame on its way to that jump, and cold, so that the way to a
// walk in vectors is the one that takes no branch: on the short texts of a 32-bit build,
// every branch taken shows in the time.
template <typename Walks, typename... Arguments>
[[gnu::noinline, gnu::cold]] __attribute__((no_sanitize("address"))) auto InChosenWalk(
    Arguments... arguments) {
  switch (ChosenWalk()) {
    case WalkKind::Vectors32:
      if constexpr (HasVectors32) {
        return Walks::Vectors32(arguments...);
      }
      [[fallthrough]];
    case WalkKind::Vectors16:
      return Walks::Vectors16(arguments...);
    case WalkKind::BlockByBlock:
      break;
  }
  return Walks::BlockByBlock(arguments...);
}

template <typename Walks, typename... Arguments>
[[gnu::always_inline]] inline auto InKnownWalk(Arguments... arguments) {
  switch (KnownWalk()) {
    case WalkKind::Vectors32:
      if constexpr (HasVectors32) {
        return Walks::Vectors32(arguments...);
      }
      [[fallthrough]];
    case WalkKind::Vectors16:
      return Walks::Vectors16(arguments...);
    case WalkKind::BlockByBlock:
      break;
  }
  return InChosenWalk<Walks>(arguments...);
}

}  // namespace cotter::text_blocks
