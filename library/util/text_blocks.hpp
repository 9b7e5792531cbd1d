// Texts read a block at a time, for the routines that walk them to their terminator:
// TextLength, TextCompare and TextCopy.
//
// A block is an aligned run of bytes that the processor reads in one step: on a 64-bit
// build a vector of 16 bytes, on a 32-bit build a machine word (a 32-bit build cannot
// count on vector registers, and the compiler would take a vector apart byte by byte).
// A routine reads the aligned block that holds a text's first byte and then one block
// after another, and reads a block only once it knows that the block holds a byte of the
// text: that the block before held no terminator. An aligned block never crosses a page,
// so the bytes of the first and the last block that lie outside the text (before its
// first byte, after its terminator) are read without any fault; no result depends on
// them. The bytes of those blocks outside the text are no object that AddressSanitizer
// would let the routine read, hence no_sanitize("address") on every routine that reads
// blocks; memcheck accepts such reads, since each is one aligned load that takes at least
// one byte of the text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace library::text_blocks {

using Byte = std::uint8_t;

// The shift that moves a byte of a word towards the word's first byte in memory, and the
// one that moves it towards the last: the first byte is the lowest on a little-endian
// machine and the highest on a big-endian one.
template <typename Word>
inline Word TowardsFirst(Word word, unsigned bits) {
  return std::endian::native == std::endian::little ? word >> bits : word << bits;
}
template <typename Word>
inline Word TowardsLast(Word word, unsigned bits) {
  return std::endian::native == std::endian::little ? word << bits : word >> bits;
}
// The place, in bytes from the word's first, of the first byte that has a set bit.
template <typename Word>
constexpr unsigned FirstSetByte(Word word) {
  const int bit =
      std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
  return static_cast<unsigned>(bit) / 8;
}

// A constant with the byte in every byte of the word.
template <typename Word>
constexpr Word EveryByte(Byte byte) {
  return static_cast<Word>(~Word{0} / 0xFF) * byte;
}

// Each kind of block comes with its Marks: a set of marked bytes of a block, as the
// comparisons make it. The first marked byte (the one at the lowest address) is exact;
// bytes after it may be marked falsely.

// ----- Vectors of 16 bytes, for 64-bit builds ----------------------------------
//
// Types with attributes are declared with typedef here: clang drops an alignment that a
// using declaration gives.

typedef Byte ByteVector __attribute__((vector_size(16), may_alias));
typedef std::uint64_t WordVector __attribute__((vector_size(16), may_alias));

// A template, so that a build which does not use it, a 32-bit one, never compiles its
// routines: there, a vector would be passed in a way that depends on the processor's
// options.
template <std::size_t Width>
struct VectorBlocks {
  static_assert(Width == sizeof(ByteVector));
  using Block = ByteVector;
  using Words = WordVector;
  typedef Block UnalignedBlock __attribute__((aligned(1)));
  struct Marks {
    Words words;  // 0xFF in every marked byte
  };

  static Marks ZeroMarks(Block block) { return {reinterpret_cast<Words>(block == Block{})}; }

  // Where the bytes of the two blocks differ, or where the first block holds a zero:
  // where a comparison of two texts stops.
  static Marks StopMarks(Block first, Block second) {
    // A byte that is equal stays itself, one that differs becomes 0; then the zeros are
    // marked.
    const Block equal = reinterpret_cast<Block>(first == second);
    return ZeroMarks(first < equal ? first : equal);
  }

  // The two words are folded into one in the vector, so that one word leaves it.
  static bool AnyMarked(Marks marks) {
    const Words folded = marks.words | __builtin_shufflevector(marks.words, marks.words, 1, 0);
    return folded[0] != 0;
  }

  // The bytes marked in either.
  static Marks Either(Marks one, Marks other) { return {one.words | other.words}; }

  // The place of the first marked byte in the block; there is one.
  static unsigned FirstMarked(Marks marks) {
    return marks.words[0] != 0 ? FirstSetByte(marks.words[0]) : 8 + FirstSetByte(marks.words[1]);
  }

  // The marks of the bytes from place on; those before it are cleared, with the mask that
  // starts place bytes before the middle of a row of 16 clear bytes and 16 set ones.
  static Marks MarksFrom(Marks marks, unsigned place) {
    static constexpr Byte Row[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0,    0,    0,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Block from = *reinterpret_cast<const UnalignedBlock*>(Row + 16 - place);
    return {marks.words & reinterpret_cast<Words>(from)};
  }

  // The bytes from place on of block first and then the bytes of block next before place:
  // the block that starts place bytes into first. place is 1 to 15.
  static Block JoinBlocks(Block first, Block next, unsigned place) {
    const Words a = reinterpret_cast<Words>(first);
    const Words b = reinterpret_cast<Words>(next);
    // Each word of the joined block is made of two adjacent words of the pair.
    Words low = a;
    Words high = __builtin_shufflevector(a, b, 1, 2);
    if (place >= 8) {
      low = high;
      high = b;
      place -= 8;
    }
    if (place == 0) {
      return reinterpret_cast<Block>(low);
    }
    const unsigned bits = 8 * place;
    return reinterpret_cast<Block>(TowardsFirst(low, bits) | TowardsLast(high, 64 - bits));
  }
};

// ----- Machine words, for 32-bit builds ------------------------------------------

struct WordBlocks {
  typedef std::uint32_t Block __attribute__((may_alias));
  typedef std::uint32_t UnalignedBlock __attribute__((may_alias, aligned(1)));
  struct Marks {
    std::uint32_t word;  // bit 7 set in every marked byte
  };

  // Exact for the first zero byte: a borrow runs only from a zero byte into the bytes
  // after it.
  static Marks ZeroMarks(Block block) {
    const std::uint32_t word = block;
    return {(word - EveryByte<std::uint32_t>(1)) & ~word & EveryByte<std::uint32_t>(0x80)};
  }

  static Marks StopMarks(Block first, Block second) {
    constexpr std::uint32_t Low7 = EveryByte<std::uint32_t>(0x7F);
    const std::uint32_t difference = first ^ second;
    // Bit 7 of every byte that is not 0, exactly.
    const std::uint32_t differing = (((difference & Low7) + Low7) | difference) & ~Low7;
    return {differing | ZeroMarks(first).word};
  }

  static bool AnyMarked(Marks marks) { return marks.word != 0; }

  static Marks Either(Marks one, Marks other) { return {one.word | other.word}; }

  static unsigned FirstMarked(Marks marks) { return FirstSetByte(marks.word); }

  static Marks MarksFrom(Marks marks, unsigned place) {
    return {marks.word & TowardsLast(~std::uint32_t{0}, 8 * place)};
  }

  static Block JoinBlocks(Block first, Block next, unsigned place) {
    const unsigned bits = 8 * place;
    return TowardsFirst<std::uint32_t>(first, bits) | TowardsLast<std::uint32_t>(next, 32 - bits);
  }
};

// ----- The blocks of this build ------------------------------------------------------

struct Blocks : std::conditional_t<sizeof(std::uintptr_t) == 8, VectorBlocks<16>, WordBlocks> {
  static constexpr std::uintptr_t Size = sizeof(Block);

  // The one read that may take bytes outside the text, kept from AddressSanitizer itself,
  // should it not be inlined into a routine that is.
  __attribute__((no_sanitize("address"))) static Block Load(std::uintptr_t address) {
    return *reinterpret_cast<const Block*>(address);
  }

  // A whole block at any place, for bytes of a text that lie apart from its blocks.
  static Block LoadUnaligned(const char* source) {
    return *reinterpret_cast<const UnalignedBlock*>(source);
  }
  static void StoreUnaligned(char* target, Block block) {
    *reinterpret_cast<UnalignedBlock*>(target) = block;
  }
};

}  // namespace library::text_blocks
