// The ways of walking a text that a 64-bit build chooses between when the program runs,
// and the choice itself, made from the processor's features, which are asked once.
#pragma once

#include <cstdint>

#include "library/asm/processor_features.hpp"
#include "library/asm/text_walks.hpp"

namespace library::text_blocks {

enum class WalkKind : std::uint8_t {
  BlockByBlock,  // text_blocks.hpp: each block read once the one before showed no end
  Vectors16,     // library/asm/text_walks.hpp, in vectors of 16 bytes
  Vectors32,     // the same in vectors of 32 bytes
};

// Under valgrind, block by block, since memcheck reports what the walks in vectors read
// past a heap block; otherwise in the widest vectors that the processor offers.
[[gnu::cold, gnu::noinline]] inline WalkKind ChosenWalkOnceAsked() {
  using namespace library::processor;
  const std::uint32_t features = Features();
  if ((features & UnderValgrind) != 0) {
    return WalkKind::BlockByBlock;
  }
  return (features & Avx2Usable) != 0 ? WalkKind::Vectors32 : WalkKind::Vectors16;
}

// The walk in vectors that the features choose, once they are known: the word is compared
// with the two answers that choose vectors, which costs a load, a comparison and a branch
// that goes the same way every time. BlockByBlock both where they choose no vectors and
// where nobody has asked yet.
[[gnu::always_inline]] inline WalkKind KnownWalk() {
  using namespace library::processor;
  const std::uint32_t known = ProcessorFeatures & (FeaturesAsked | UnderValgrind | Avx2Usable);
  if (known == (FeaturesAsked | Avx2Usable)) {
    return WalkKind::Vectors32;
  }
  if (known == FeaturesAsked) {
    return WalkKind::Vectors16;
  }
  return WalkKind::BlockByBlock;
}

// The walk, with the processor asked first where nobody has asked yet.
[[gnu::always_inline]] inline WalkKind ChosenWalk() {
  const WalkKind known = KnownWalk();
  return known != WalkKind::BlockByBlock ? known : ChosenWalkOnceAsked();
}

}  // namespace library::text_blocks
