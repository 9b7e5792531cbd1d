#include "library/library.hpp"
#include "library/util/text_blocks.hpp"
#include "library/util/text_walks.hpp"

namespace {

using namespace library::text_blocks;

// Rounds of four vectors from the block after block on, each looked at before the next is
// read: the processor runs on through the round while it looks. Words, which a 32-bit
// build takes, go one to a round, which keeps the small program small.
[[gnu::always_inline]] inline std::uint32_t LengthFromBlockAfter(std::uintptr_t start,
                                                                 std::uintptr_t block) {
  constexpr int BlocksPerRound = Blocks::Size >= 16 ? 4 : 1;
  Blocks::Marks marks;
  do {
#pragma GCC unroll 4
    for (int step = 0; step < BlocksPerRound; ++step) {
      block += Blocks::Size;
      marks = Blocks::ZeroMarks(Blocks::Load(block));
      if (Blocks::AnyMarked(marks)) {
        break;
      }
    }
  } while (!Blocks::AnyMarked(marks));
  return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
}

// The length of a text whose first aligned block, at block, holds no terminator, in the
// walk chosen once the processor is asked. Apart from TextLength, so that TextLength's way
// to a walk in vectors keeps nothing on the stack: a store there whose address matched
// that of a read of the text in its low twelve bits made the read wait, in some runs,
// about 18 ns a call.
[[maybe_unused, gnu::noinline]] __attribute__((no_sanitize("address"))) std::uint32_t
LengthPastFirstBlock(const char* text, std::uintptr_t block) {
  if constexpr (ChoosesWalk) {
    switch (ChosenWalk()) {
      case WalkKind::Vectors32:
        return LengthInVectors32(text);
      case WalkKind::Vectors16:
        return LengthInVectors16(text);
      case WalkKind::BlockByBlock:
        break;
    }
  }
  return LengthFromBlockAfter(reinterpret_cast<std::uintptr_t>(text), block);
}

}  // namespace

// The aligned block that holds the text's first byte first, before any choice of walk, so
// that a short text is measured without asking the processor anything; then, on a 64-bit
// build, the walk chosen for this processor, which starts again from the text's first
// byte. text_blocks.hpp says why the bytes outside the text that the first and the last
// block hold may be read.
__attribute__((no_sanitize("address"))) std::uint32_t TextLength(const char* text) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
  const std::uintptr_t block = start & ~(Blocks::Size - 1);
  const Blocks::Marks marks = Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                                                static_cast<unsigned>(start - block));
  if (Blocks::AnyMarked(marks)) {
    return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
  }
  if constexpr (ChoosesWalk) {
    switch (KnownWalk()) {
      case WalkKind::Vectors32:
        return LengthInVectors32(text);
      case WalkKind::Vectors16:
        return LengthInVectors16(text);
      case WalkKind::BlockByBlock:
        break;
    }
    return LengthPastFirstBlock(text, block);
  } else {
    return LengthFromBlockAfter(start, block);
  }
}
