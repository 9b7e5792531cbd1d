// Ordering, copying, trimming and capitalising texts in the caller's memory. The
// bytes of a text are unsigned: 200 orders after 65, and no byte from 128 up is a
// letter.
#include "library/library.hpp"
#include "library/text/text_blocks.hpp"
#include "library/text/text_walks.hpp"

namespace {

using cotter::text_blocks::Blocks;
using cotter::text_blocks::BytesAt;
using cotter::text_blocks::CapitaliseFew;
using cotter::text_blocks::CompareBytes;
using cotter::text_blocks::CopyFew;
using cotter::text_blocks::InKnownWalk;
using cotter::text_blocks::OrderOf;

const std::uint8_t* BytesOf(const void* text) {
  return static_cast<const std::uint8_t*>(text);
}

std::uintptr_t AddressOf(const void* text) {
  return reinterpret_cast<std::uintptr_t>(text);
}

// Texts that stand at the same place in their blocks: block against block. A pair of
// blocks is read once the pair before it has shown equal bytes and no terminator, so that
// both texts go on into it.
__attribute__((no_sanitize("address"))) Order CompareAlike(const char* first, const char* second) {
  const std::uintptr_t place = AddressOf(first) % Blocks::Size;
  std::uintptr_t a = AddressOf(first) - place;
  std::uintptr_t b = AddressOf(second) - place;
  Blocks::Marks marks = Blocks::MarksFrom(Blocks::StopMarks(Blocks::Load(a), Blocks::Load(b)),
                                          static_cast<unsigned>(place));
  while (!Blocks::AnyMarked(marks)) {
#pragma GCC unroll 2
    for (int step = 0; step < 2; ++step) {
      a += Blocks::Size;
      b += Blocks::Size;
      marks = Blocks::StopMarks(Blocks::Load(a), Blocks::Load(b));
      if (Blocks::AnyMarked(marks)) {
        break;
      }
    }
  }
  const unsigned stop = Blocks::FirstMarked(marks);
  return OrderOf(*BytesAt(a + stop), *BytesAt(b + stop));
}

// Texts at different places in their blocks. Bytes are compared one at a time until the
// first text reaches the start of a block; from there on its blocks are compared with the
// second text's bytes joined from two of the second's blocks. The later of those two is
// read only once the earlier has shown that the second text goes on into it: its bytes
// from the joining place on hold no terminator. A second text that ends there has its
// last bytes compared one at a time.
__attribute__((no_sanitize("address"))) Order CompareApart(const char* first, const char* second) {
  const std::uint8_t* a = BytesOf(first);
  const std::uint8_t* b = BytesOf(second);
  for (; AddressOf(a) % Blocks::Size != 0; ++a, ++b) {
    if (*a != *b || *a == 0) {
      return OrderOf(*a, *b);
    }
  }
  const auto place = static_cast<unsigned>(AddressOf(b) % Blocks::Size);
  std::uintptr_t secondBlock = AddressOf(b) - place;
  Blocks::Block current = Blocks::Load(secondBlock);
  if (!Blocks::AnyMarked(Blocks::MarksFrom(Blocks::ZeroMarks(current), place))) {
    for (;;) {
      secondBlock += Blocks::Size;
      const Blocks::Block next = Blocks::Load(secondBlock);
      const Blocks::Marks stops =
          Blocks::StopMarks(Blocks::Load(AddressOf(a)), Blocks::JoinBlocks(current, next, place));
      const Blocks::Marks ending = Blocks::MarksFrom(Blocks::ZeroMarks(next), place);
      // One test for both: the texts part here, or the second ends in the next join.
      if (Blocks::AnyMarked(Blocks::Either(stops, ending))) {
        if (Blocks::AnyMarked(stops)) {
          const unsigned stop = Blocks::FirstMarked(stops);
          return OrderOf(a[stop], b[stop]);
        }
        a += Blocks::Size;
        b += Blocks::Size;
        break;
      }
      a += Blocks::Size;
      b += Blocks::Size;
      current = next;
    }
  }
  return CompareBytes(a, b);
}

// The routines' walks, for InKnownWalk and InChosenWalk of text_walks.hpp.

struct CompareWalks {
  static Order Vectors16(const char* first, const char* second) {
    return CompareInVectors16(first, second);
  }
  static Order Vectors32(const char* first, const char* second) {
    return CompareInVectors32(first, second);
  }
  // The walk ends at the first difference or where both texts end together, so no result
  // depends on a byte past the terminator of either: a terminator against a byte is a
  // difference.
  __attribute__((no_sanitize("address"))) static Order BlockByBlock(const char* first,
                                                                    const char* second) {
    if (AddressOf(first) % Blocks::Size == AddressOf(second) % Blocks::Size) {
      return CompareAlike(first, second);
    }
    return CompareApart(first, second);
  }
};

struct CopyWalks {
  static void Vectors16(const char* source, char* target) { CopyInVectors16(source, target); }
  static void Vectors32(const char* source, char* target) { CopyInVectors32(source, target); }
  // One pass over the source, a block at a time, which finds the terminator as it copies:
  // exactly the n + 1 bytes of the text and its terminator are written, and no other byte of
  // the target. Whole blocks of the source that hold no terminator are stored as they are;
  // the text's first and last bytes are copied from unaligned places inside the text. The
  // walks in vectors copy the same way.
  __attribute__((no_sanitize("address"))) static void BlockByBlock(const char* source,
                                                                   char* target) {
    const std::uintptr_t start = AddressOf(source);
    std::uintptr_t block = start & ~(Blocks::Size - 1);
    Blocks::Marks marks = Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                                            static_cast<unsigned>(start - block));
    if (Blocks::AnyMarked(marks)) {
      CopyFew<Blocks>(source, target, block + Blocks::FirstMarked(marks) + 1 - start);
      return;
    }
    block += Blocks::Size;
    Blocks::Block current = Blocks::Load(block);
    marks = Blocks::ZeroMarks(current);
    if (Blocks::AnyMarked(marks)) {
      CopyFew<Blocks>(source, target, block + Blocks::FirstMarked(marks) + 1 - start);
      return;
    }
    // Neither the text's first Blocks::Size bytes nor this block hold the terminator.
    Blocks::StoreUnaligned(target, Blocks::LoadUnaligned(source));
    do {
      Blocks::StoreUnaligned(target + (block - start), current);
      block += Blocks::Size;
      current = Blocks::Load(block);
      marks = Blocks::ZeroMarks(current);
    } while (!Blocks::AnyMarked(marks));
    const std::uintptr_t count = block + Blocks::FirstMarked(marks) + 1 - start;
    Blocks::StoreUnaligned(target + count - Blocks::Size,
                           Blocks::LoadUnaligned(source + count - Blocks::Size));
  }
};

struct TrimWalks {
  static void Vectors16(char* text, std::uint8_t character) { TrimInVectors16(text, character); }
  static void Vectors32(char* text, std::uint8_t character) { TrimInVectors32(text, character); }
  // One byte is written, the terminator, unless the text is empty. The trailing bytes are
  // looked at a block at a time from the end, every block inside the text; the walks in
  // vectors look the same way.
  static void BlockByBlock(char* text, std::uint8_t character) {
    std::uintptr_t length = TextLength(text);
    if (length == 0) {
      return;
    }
    for (; length >= Blocks::Size; length -= Blocks::Size) {
      const Blocks::Marks kept =
          Blocks::DifferMarks(Blocks::LoadUnaligned(text + length - Blocks::Size), character);
      if (Blocks::AnyMarked(kept)) {
        text[length - Blocks::Size + Blocks::LastMarked(kept) + 1] = 0;
        return;
      }
    }
    while (length > 0 && static_cast<std::uint8_t>(text[length - 1]) == character) {
      --length;
    }
    text[length] = 0;
  }
};

struct CapitaliseWalks {
  static void Vectors16(char* text) { CapitaliseInVectors16(text); }
  static void Vectors32(char* text) { CapitaliseInVectors32(text); }
  // Only the pieces that hold a lower-case letter are written, and only with bytes of the
  // text: a text that needs no change is not written to at all.
  static void BlockByBlock(char* text) { CapitaliseFew(text, TextLength(text)); }
};

}  // namespace

Order TextCompare(const char* first, const char* second) {
  return InKnownWalk<CompareWalks>(first, second);
}

void TextCopy(const char* source, char* target) {
  InKnownWalk<CopyWalks>(source, target);
}

void TextTrimTrailing(char* text, std::uint8_t character) {
  InKnownWalk<TrimWalks>(text, character);
}

void TextToUpper(char* text) {
  InKnownWalk<CapitaliseWalks>(text);
}
