#include "library/library.hpp"
#include "library/util/text_blocks.hpp"
#include "library/util/text_walks.hpp"

// The aligned block that holds the text's first byte first, before any choice of walk, so
// that a short text is measured without asking the processor anything; then, on a 64-bit
// build, the walk chosen for this processor, which starts again from the text's first
// byte. text_blocks.hpp says why the bytes outside the text that the first and the last
// block hold may be read.
__attribute__((no_sanitize("address"))) std::uint32_t TextLength(const char* text) {
  using namespace library::text_blocks;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
  std::uintptr_t block = start & ~(Blocks::Size - 1);
  Blocks::Marks marks = Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                                          static_cast<unsigned>(start - block));
  if (Blocks::AnyMarked(marks)) {
    return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
  }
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
  // Rounds of four vectors, each looked at before the next is read: the processor runs on
  // through the round while it looks. Words, which a 32-bit build takes, go one to a
  // round, which keeps the small program small.
  constexpr int BlocksPerRound = Blocks::Size >= 16 ? 4 : 1;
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
