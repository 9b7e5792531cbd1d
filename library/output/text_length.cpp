#include "library/output/text_length.hpp"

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

// The marks of the terminator in the aligned block that holds the text's first byte, at
// block, its bytes before the text left out. text_blocks.hpp says why the bytes outside
// the text that the first and the last block hold may be read.
[[gnu::always_inline]] inline Blocks::Marks FirstBlockMarks(std::uintptr_t start,
                                                            std::uintptr_t block) {
  return Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                           static_cast<unsigned>(start - block));
}

// The length of a text whose first aligned block, at block, holds no terminator, in the
// walk chosen once the processor is asked. Apart from TextLength, so that TextLength's way
// to a walk in vectors keeps nothing on the stack: a store there whose address matched
// that of a read of the text in its low twelve bits made the read wait, in some runs,
// about 18 ns a call.
[[gnu::noinline]] __attribute__((no_sanitize("address"))) std::uint32_t LengthPastFirstBlock(
    const char* text, std::uintptr_t block) {
  switch (ChosenWalk()) {
    case WalkKind::Vectors32:
      if constexpr (HasVectors32) {
        return LengthInVectors32(text);
      }
      [[fallthrough]];
    case WalkKind::Vectors16:
      return LengthInVectors16(text);
    case WalkKind::BlockByBlock:
      break;
  }
  return LengthFromBlockAfter(reinterpret_cast<std::uintptr_t>(text), block);
}

}  // namespace

// The aligned block that holds the text's first byte first, before any choice of walk, so
// that a short text is measured without asking the processor anything; then the walk
// chosen for this processor, which starts again from the text's first byte.
__attribute__((no_sanitize("address"))) std::uint32_t TextLength(const char* text) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
  const std::uintptr_t block = start & ~(Blocks::Size - 1);
  const Blocks::Marks marks = FirstBlockMarks(start, block);
  if (Blocks::AnyMarked(marks)) {
    return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
  }
  switch (KnownWalk()) {
    case WalkKind::Vectors32:
      if constexpr (HasVectors32) {
        return LengthInVectors32(text);
      }
      [[fallthrough]];
    case WalkKind::Vectors16:
      return LengthInVectors16(text);
    case WalkKind::BlockByBlock:
      break;
  }
  return LengthPastFirstBlock(text, block);
}

__attribute__((no_sanitize("address"))) std::uint32_t OutputTextLength(const char* text) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
  const std::uintptr_t block = start & ~(Blocks::Size - 1);
  const Blocks::Marks marks = FirstBlockMarks(start, block);
  if (Blocks::AnyMarked(marks)) {
    return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
  }
  return LengthFromBlockAfter(start, block);
}
