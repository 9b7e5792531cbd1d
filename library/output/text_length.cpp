#include "library/library.hpp"
#include "library/util/text_blocks.hpp"

// A block at a time; text_blocks.hpp says why the bytes outside the text that the first
// and the last block hold may be read.
__attribute__((no_sanitize("address"))) std::uint32_t TextLength(const char* text) {
  using library::text_blocks::Blocks;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
  std::uintptr_t block = start & ~(Blocks::Size - 1);
  Blocks::Marks marks = Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                                          static_cast<unsigned>(start - block));
  // Rounds of four vectors, each looked at before the next is read: the processor runs on
  // through the round while it looks. Words, which a 32-bit build takes, go one to a
  // round, which keeps the small program small.
  constexpr int BlocksPerRound = Blocks::Size >= 16 ? 4 : 1;
  while (!Blocks::AnyMarked(marks)) {
#pragma GCC unroll 4
    for (int step = 0; step < BlocksPerRound; ++step) {
      block += Blocks::Size;
      marks = Blocks::ZeroMarks(Blocks::Load(block));
      if (Blocks::AnyMarked(marks)) {
        break;
      }
    }
  }
  return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
}
