#include "library/text/text_length.hpp"

#include "library/library.hpp"
#include "library/text/text_blocks.hpp"
#include "library/text/text_walks.hpp"

namespace {

using namespace cotter::text_blocks;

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

// The length of a text block by block, from the aligned block that holds its first byte,
// whose bytes before the text are left out. text_blocks.hpp says why the bytes outside
// the text that the first and the last block hold may be read.
[[gnu::always_inline]] inline std::uint32_t LengthBlockByBlock(const char* text) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
  const std::uintptr_t block = start & ~(Blocks::Size - 1);
  const Blocks::Marks marks = Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                                                static_cast<unsigned>(start - block));
  if (Blocks::AnyMarked(marks)) {
    return static_cast<std::uint32_t>(block + Blocks::FirstMarked(marks) - start);
  }
  return LengthFromBlockAfter(start, block);
}

// The walks of TextLength, for InKnownWalk.
struct LengthWalks {
  static std::uint32_t Vectors16(const char* text) { return LengthInVectors16(text); }
  static std::uint32_t Vectors32(const char* text) { return LengthInVectors32(text); }
  __attribute__((no_sanitize("address"))) static std::uint32_t BlockByBlock(const char* text) {
    return LengthBlockByBlock(text);
  }
};

}  // namespace

// Straight to the walk chosen for this processor: a text of up to 32 bytes is measured
// there with one read, where it holds the terminator.
std::uint32_t TextLength(const char* text) {
  return InKnownWalk<LengthWalks>(text);
}

__attribute__((no_sanitize("address"))) std::uint32_t cotter::OutputTextLength(const char* text) {
  return LengthBlockByBlock(text);
}
