// Texts read a block at a time, for the routines that walk them to their terminator:
// TextLength, TextCompare and TextCopy.
//
// A block is an aligned run of bytes that the processor reads in one step: on a 64-bit
// build a vector of 16 bytes, on a 32-bit build a machine word (a 32-bit build cannot
// count on vector registers, and the compiler would take a vector apart byte by byte).
// These are the walks of a program under valgrind, and of a 32-bit processor without
// SSE2; elsewhere the walks in vectors of text_walks.hpp run.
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

#include "library/library.hpp"

namespace cotter::text_blocks {

using Byte = std::uint8_t;

[[gnu::always_inline]] inline const Byte* BytesAt(std::uintptr_t address) {
  return reinterpret_cast<const Byte*>(address);
}

// The order of two texts that part at these bytes, or end together there.
[[gnu::always_inline]] inline Order OrderOf(Byte a, Byte b) {
  if (a == b) {
    return Order::Equal;
  }
  return a < b ? Order::Less : Order::Greater;
}

// A byte at a time, to the first difference or to where both texts end together.
[[gnu::always_inline]] inline Order CompareBytes(const Byte* a, const Byte* b) {
  for (; *a == *b; ++a, ++b) {
    if (*a == 0) {
      return Order::Equal;
    }
  }
  return OrderOf(*a, *b);
}

// The shift that moves a byte of a word towards the word's first byte in memory, and the
// one that moves it towards the last: the first byte is the lowest on a little-endian
// machine and the highest on a big-endian one.
template <typename Word>
[[gnu::always_inline]] inline Word TowardsFirst(Word word, unsigned bits) {
  return std::endian::native == std::endian::little ? word >> bits : word << bits;
}
template <typename Word>
[[gnu::always_inline]] inline Word TowardsLast(Word word, unsigned bits) {
  return std::endian::native == std::endian::little ? word << bits : word >> bits;
}
// The place, in bytes from the word's first, of the first byte that has a set bit.
template <typename Word>
[[gnu::always_inline]] constexpr unsigned FirstSetByte(Word word) {
  const int bit =
      std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
  return static_cast<unsigned>(bit) / 8;
}

// The place of the last byte that has a set bit.
template <typename Word>
[[gnu::always_inline]] constexpr unsigned LastSetByte(Word word) {
  const int bit =
      std::endian::native == std::endian::little ? std::countl_zero(word) : std::countr_zero(word);
  return sizeof(Word) - 1 - static_cast<unsigned>(bit) / 8;
}

// A constant with the byte in every byte of the word.
template <typename Word>
[[gnu::always_inline]] constexpr Word EveryByte(Byte byte) {
  return static_cast<Word>(~Word{0} / 0xFF) * byte;
}

// The bit that tells a lower-case ASCII letter from its capital.
inline constexpr Byte CaseBit = 0x20;

// Capitals for the lower-case letters of a word, and 0 where it holds none: a word at a
// time, with no carry from one byte into the next.
template <typename Word>
[[gnu::always_inline]] constexpr Word CapitalsOf(Word word) {
  constexpr Word High = EveryByte<Word>(0x80);
  const Word low7 = word & ~High;
  // Bit 7 of each byte whose low seven bits are above 'z', and of each from 'a' up.
  const Word aboveZ = low7 + EveryByte<Word>(0x7F - 'z');
  const Word fromA = low7 + EveryByte<Word>(0x80 - 'a');
  const Word lower = fromA & ~aboveZ & ~word & High;
  return lower == 0 ? 0 : word ^ (lower >> 2);
}

// Capitalises the count bytes at text, all of them the text's, in pieces of a machine
// word (8 or 4 bytes), then of 4 and 1 bytes; the last piece of each size ends at the
// last byte and may take bytes again that the one before took. A piece is written only
// where it holds a lower-case letter.
template <typename Word>
[[gnu::always_inline]] inline void CapitalisePiece(char* at) {
  typedef Word UnalignedWord __attribute__((may_alias, aligned(1)));
  const Word capitals = CapitalsOf<Word>(*reinterpret_cast<const UnalignedWord*>(at));
  if (capitals != 0) {
    *reinterpret_cast<UnalignedWord*>(at) = capitals;
  }
}

[[gnu::always_inline]] inline void CapitaliseFew(char* text, std::uintptr_t count) {
  // A 32-bit build would do the arithmetic of a piece of 8 in two halves: its pieces of 4
  // took 1.56 us on 4 KiB where those of 8 took 2.19.
  if (sizeof(std::uintptr_t) == 8 && count >= 8) {
    for (std::uintptr_t place = 0; place + 8 < count; place += 8) {
      CapitalisePiece<std::uint64_t>(text + place);
    }
    CapitalisePiece<std::uint64_t>(text + count - 8);
  } else if (sizeof(std::uintptr_t) == 4 && count >= 4) {
    for (std::uintptr_t place = 0; place + 4 < count; place += 4) {
      CapitalisePiece<std::uint32_t>(text + place);
    }
    CapitalisePiece<std::uint32_t>(text + count - 4);
  } else if (count >= 4) {
    CapitalisePiece<std::uint32_t>(text);
    CapitalisePiece<std::uint32_t>(text + count - 4);
  } else {
    for (std::uintptr_t place = 0; place < count; ++place) {
      const Byte byte = static_cast<Byte>(text[place]);
      if (static_cast<Byte>(byte - 'a') < 26) {
        text[place] = static_cast<char>(byte ^ CaseBit);
      }
    }
  }
}

// Each kind of block comes with its Marks: a set of marked bytes of a block, as the
// comparisons make it. The first marked byte (the one at the lowest address) is exact;
// bytes after it may be marked falsely.

// ----- Vectors of 16 bytes, for 64-bit builds ------------------------------------
//
// Types with attributes are declared with typedef here: clang drops an alignment that a
// using declaration gives. Every routine of a kind of block is inlined into its caller,
// as are the words of 32-bit builds and the helpers above.

typedef std::uint64_t WordPair __attribute__((vector_size(16), may_alias));

// A template, so that a build which does not use it, a 32-bit one, never compiles its
// routines: there, a vector would be passed in a way that depends on the processor's
// options.
template <std::size_t Width>
struct VectorBlocks {
  static_assert(Width == 16, "the vectors that every 64-bit processor has");
  typedef Byte Block __attribute__((vector_size(Width), may_alias));
  typedef std::uint64_t Words __attribute__((vector_size(Width), may_alias));
  typedef Block UnalignedBlock __attribute__((aligned(1)));
  struct Marks {
    Words words;  // 0xFF in every marked byte
  };
  static constexpr std::size_t WordCount = Width / 8;

  [[gnu::always_inline]] static Block Splat(Byte byte) { return Block{} + byte; }
  [[gnu::always_inline]] static Block Minimum(Block one, Block other) {
    return one < other ? one : other;
  }

  [[gnu::always_inline]] static Marks ZeroMarks(Block block) {
    return {reinterpret_cast<Words>(block == Block{})};
  }

  // Where the bytes of the two blocks differ, or where the first block holds a zero:
  // where a comparison of two texts stops.
  [[gnu::always_inline]] static Marks StopMarks(Block first, Block second) {
    return ZeroMarks(Stops(first, second));
  }
  // A byte that is equal stays itself, one that differs becomes 0: the zeros of this are
  // where a comparison stops.
  [[gnu::always_inline]] static Block Stops(Block first, Block second) {
    return Minimum(first, reinterpret_cast<Block>(first == second));
  }

  // The words are folded into one, so that one word leaves the vector.
  [[gnu::always_inline]] static bool AnyMarked(Marks marks) {
    const WordPair pair = marks.words;
    const WordPair folded = pair | __builtin_shufflevector(pair, pair, 1, 0);
    return folded[0] != 0;
  }

  [[gnu::always_inline]] static Marks Either(Marks one, Marks other) {
    return {one.words | other.words};
  }

  // Every byte that is not the given one, exactly.
  [[gnu::always_inline]] static Marks DifferMarks(Block block, Byte byte) {
    return {~reinterpret_cast<Words>(block == Splat(byte))};
  }

  // The place of the last marked byte in a block of exact marks; there is one.
  [[gnu::always_inline]] static unsigned LastMarked(Marks marks) {
    for (std::size_t word = WordCount - 1; word > 0; --word) {
      if (marks.words[word] != 0) {
        return 8 * static_cast<unsigned>(word) + LastSetByte(marks.words[word]);
      }
    }
    return LastSetByte(marks.words[0]);
  }

  // The place of the first marked byte in the block; there is one.
  [[gnu::always_inline]] static unsigned FirstMarked(Marks marks) {
    for (std::size_t word = 0; word + 1 < WordCount; ++word) {
      if (marks.words[word] != 0) {
        return 8 * static_cast<unsigned>(word) + FirstSetByte(marks.words[word]);
      }
    }
    return 8 * (WordCount - 1) + FirstSetByte(marks.words[WordCount - 1]);
  }

  // The marks of the bytes from place on; those before it are cleared, with the mask that
  // starts place bytes before the middle of a row of clear bytes and set ones.
  [[gnu::always_inline]] static Marks MarksFrom(Marks marks, unsigned place) {
    return {marks.words & reinterpret_cast<Words>(RowFrom(Width - place))};
  }

  // The Width bytes of a row of 2 x Width clear bytes and then as many set ones, from
  // place on.
  [[gnu::always_inline]] static Block RowFrom(std::size_t place) {
    static constexpr auto Row = [] {
      struct {
        Byte bytes[2 * Width];
      } row{};
      for (std::size_t index = Width; index < 2 * Width; ++index) {
        row.bytes[index] = 0xFF;
      }
      return row;
    }();
    return *reinterpret_cast<const UnalignedBlock*>(Row.bytes + place);
  }

  // The bytes from place on of block first and then the bytes of block next before place:
  // the block that starts place bytes into first. place is 1 to 15.
  [[gnu::always_inline]] static Block JoinBlocks(Block first, Block next, unsigned place) {
    const WordPair a = reinterpret_cast<WordPair>(first);
    const WordPair b = reinterpret_cast<WordPair>(next);
    // Each word of the joined block is made of two adjacent words of the pair.
    WordPair low = a;
    WordPair high = __builtin_shufflevector(a, b, 1, 2);
    if (place >= 8) {
      low = high;
      high = b;
      place -= 8;
    }
    if (place == 0) {
      return reinterpret_cast<Block>(low);
    }
    const unsigned bits = 8 * place;
    return reinterpret_cast<Block>(TowardsFirst<WordPair>(low, bits) |
                                   TowardsLast<WordPair>(high, 64 - bits));
  }
};

// ----- Machine words, for 32-bit builds ------------------------------------------

struct WordBlocks {
  typedef std::uint32_t Block __attribute__((may_alias));
  typedef std::uint32_t UnalignedBlock __attribute__((may_alias, aligned(1)));
  struct Marks {
    std::uint32_t word;  // bit 7 set in every marked byte
  };

  // Exact for every byte, with no borrow between them: a subtraction of 1 from each byte
  // would borrow from a zero byte into the byte after it, and a zero before the text in
  // its block would mark a byte 01 of the text as its terminator.
  [[gnu::always_inline]] static Marks ZeroMarks(Block block) {
    return {~NonZeroMarks(block).word & EveryByte<std::uint32_t>(0x80)};
  }

  [[gnu::always_inline]] static Marks StopMarks(Block first, Block second) {
    return {NonZeroMarks(first ^ second).word | ZeroMarks(first).word};
  }

  // Bit 7 of every byte that is not 0, exactly.
  [[gnu::always_inline]] static Marks NonZeroMarks(std::uint32_t word) {
    constexpr std::uint32_t Low7 = EveryByte<std::uint32_t>(0x7F);
    return {(((word & Low7) + Low7) | word) & ~Low7};
  }

  [[gnu::always_inline]] static Marks DifferMarks(Block block, Byte byte) {
    return NonZeroMarks(block ^ EveryByte<std::uint32_t>(byte));
  }

  [[gnu::always_inline]] static unsigned LastMarked(Marks marks) { return LastSetByte(marks.word); }

  [[gnu::always_inline]] static bool AnyMarked(Marks marks) { return marks.word != 0; }

  [[gnu::always_inline]] static Marks Either(Marks one, Marks other) {
    return {one.word | other.word};
  }

  [[gnu::always_inline]] static unsigned FirstMarked(Marks marks) {
    return FirstSetByte(marks.word);
  }

  [[gnu::always_inline]] static Marks MarksFrom(Marks marks, unsigned place) {
    return {marks.word & TowardsLast(~std::uint32_t{0}, 8 * place)};
  }

  [[gnu::always_inline]] static Block JoinBlocks(Block first, Block next, unsigned place) {
    const unsigned bits = 8 * place;
    return TowardsFirst<std::uint32_t>(first, bits) | TowardsLast<std::uint32_t>(next, 32 - bits);
  }
};

// ----- The blocks of this build ------------------------------------------------------

// A kind of block with the reads and writes of its blocks.
template <typename Kind>
struct BlocksOf : Kind {
  static constexpr std::uintptr_t Size = sizeof(typename Kind::Block);

  // The one read that may take bytes outside the text, kept from AddressSanitizer; every
  // routine that it is inlined into is kept from it as well.
  __attribute__((always_inline, no_sanitize("address"))) static typename Kind::Block Load(
      std::uintptr_t address) {
    return *reinterpret_cast<const typename Kind::Block*>(address);
  }

  // A whole block at any place, for bytes of a text that lie apart from its blocks.
  [[gnu::always_inline]] static typename Kind::Block LoadUnaligned(const char* source) {
    return *reinterpret_cast<const typename Kind::UnalignedBlock*>(source);
  }
  [[gnu::always_inline]] static void StoreUnaligned(char* target, typename Kind::Block block) {
    *reinterpret_cast<typename Kind::UnalignedBlock*>(target) = block;
  }
};

// Copies the first and the last pieces of count bytes, which overlap unless count is twice
// the piece: every byte of the count, and no other.
template <typename Piece>
[[gnu::always_inline]] inline void CopyEnds(const char* source, char* target,
                                            std::uintptr_t count) {
  typedef Piece UnalignedPiece __attribute__((may_alias, aligned(1)));
  const Piece head = *reinterpret_cast<const UnalignedPiece*>(source);
  const Piece tail = *reinterpret_cast<const UnalignedPiece*>(source + count - sizeof(Piece));
  *reinterpret_cast<UnalignedPiece*>(target) = head;
  *reinterpret_cast<UnalignedPiece*>(target + count - sizeof(Piece)) = tail;
}

// Copies count bytes of a text, 1 to 2 x the size of a block of B of them, in the largest
// pieces that fit.
template <typename B>
[[gnu::always_inline]] inline void CopyFew(const char* source, char* target, std::uintptr_t count) {
  if (count >= B::Size) {
    CopyEnds<typename B::Block>(source, target, count);
  } else if (count >= 8) {
    CopyEnds<std::uint64_t>(source, target, count);
  } else if (count >= 4) {
    CopyEnds<std::uint32_t>(source, target, count);
  } else if (count >= 2) {
    CopyEnds<std::uint16_t>(source, target, count);
  } else {
    target[0] = source[0];
  }
}

// The blocks of the walk that every build has: vectors of 16 bytes on a 64-bit build,
// machine words on a 32-bit one, whose processor may have no vectors.
using Blocks =
    BlocksOf<std::conditional_t<sizeof(std::uintptr_t) == 8, VectorBlocks<16>, WordBlocks>>;

}  // namespace cotter::text_blocks
