// The ways of walking a text that the library chooses between when the program runs,
// and the choice itself, made from the processor's features, which are asked once.
//
// Besides the walk block by block (text_blocks.hpp), the walks on the processor itself,
// in assembly (x86/): in vectors of 16 bytes, which every x86-64 processor
// has (text_walks_16_x86_64.S) and 32-bit x86 ones with SSE2 (text_walks_16_i386.S,
// called only where ProcessorFeatures says so), and, on x86-64, of 32 bytes, for
// processors with AVX2 (text_walks_32_x86_64.S, likewise). Each does the whole of its
// routine, from the text's first byte, with the results and exactly the writes that the
// routine of library.hpp promises. They read bytes past a text's terminator, but never
// past the page that holds it: natively no read can fault, but memcheck reports such
// reads, so a program under valgrind never calls them.
#pragma once

#include <cstdint>

#include "library/library.hpp"
#include "library/processor/processor_features.hpp"

// Hidden, as symbols of the one program that links them: a 32-bit position-independent
// call of a routine that could lie in another module would go through the procedure
// linkage table, with the global offset table's address set up in EBX first, and could
// not end its caller as a jump.
// Named after the library (cotter_LengthInVectors16), as every symbol of its own is.
#pragma GCC visibility push(hidden)
extern "C" {
std::uint32_t LengthInVectors16(const char* text) __asm__("cotter_LengthInVectors16");
Order CompareInVectors16(const char* first,
                         const char* second) __asm__("cotter_CompareInVectors16");
void CopyInVectors16(const char* source, char* target) __asm__("cotter_CopyInVectors16");
void TrimInVectors16(char* text, std::uint8_t character) __asm__("cotter_TrimInVectors16");
void CapitaliseInVectors16(char* text) __asm__("cotter_CapitaliseInVectors16");

// x86-64 alone.
std::uint32_t LengthInVectors32(const char* text) __asm__("cotter_LengthInVectors32");
Order CompareInVectors32(const char* first,
                         const char* second) __asm__("cotter_CompareInVectors32");
void CopyInVectors32(const char* source, char* target) __asm__("cotter_CopyInVectors32");
void TrimInVectors32(char* text, std::uint8_t character) __asm__("cotter_TrimInVectors32");
void CapitaliseInVectors32(char* text) __asm__("cotter_CapitaliseInVectors32");
}
#pragma GCC visibility pop

namespace cotter::text_blocks {

enum class WalkKind : std::uint8_t {
  BlockByBlock,  // text_blocks.hpp: each block read once the one before showed no end
  Vectors16,     // the walks above, in vectors of 16 bytes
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
