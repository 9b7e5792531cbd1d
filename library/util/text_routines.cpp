// Ordering, copying, trimming and capitalising texts in the caller's memory. The
// bytes of a text are unsigned: 200 orders after 65, and no byte from 128 up is a
// letter.
#include "library/library.hpp"
#include "library/util/text_blocks.hpp"

namespace {

using library::text_blocks::Blocks;

const std::uint8_t* BytesOf(const void* text) {
  return static_cast<const std::uint8_t*>(text);
}

const std::uint8_t* BytesAt(std::uintptr_t address) {
  return reinterpret_cast<const std::uint8_t*>(address);
}

std::uintptr_t AddressOf(const void* text) {
  return reinterpret_cast<std::uintptr_t>(text);
}

Order OrderOf(std::uint8_t a, std::uint8_t b) {
  if (a == b) {
    return Order::Equal;
  }
  return a < b ? Order::Less : Order::Greater;
}

// A byte at a time, to the first difference or to where both texts end together.
Order CompareBytes(const std::uint8_t* a, const std::uint8_t* b) {
  for (; *a == *b; ++a, ++b) {
    if (*a == 0) {
      return Order::Equal;
    }
  }
  return OrderOf(*a, *b);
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

// Pieces at any place (typedef, since clang drops an alignment given by using).
typedef std::uint64_t Unaligned64 __attribute__((may_alias, aligned(1)));
typedef std::uint32_t Unaligned32 __attribute__((may_alias, aligned(1)));
typedef std::uint16_t Unaligned16 __attribute__((may_alias, aligned(1)));

// Copies the first and the last pieces of count bytes, which overlap unless count is twice
// the piece: every byte of the count, and no other.
template <typename Piece, typename Load, typename Store>
void CopyEnds(const char* source, char* target, std::uintptr_t count, Load load, Store store) {
  const Piece head = load(source);
  const Piece tail = load(source + count - sizeof(Piece));
  store(target, head);
  store(target + count - sizeof(Piece), tail);
}

// Copies count bytes of the source text, 1 to 2 x Blocks::Size of them, in the largest
// pieces that fit.
void CopyFew(const char* source, char* target, std::uintptr_t count) {
  if (count >= Blocks::Size) {
    CopyEnds<Blocks::Block>(source, target, count, Blocks::LoadUnaligned, Blocks::StoreUnaligned);
  } else if (count >= 8) {
    CopyEnds<std::uint64_t>(
        source, target, count,
        [](const char* at) { return *reinterpret_cast<const Unaligned64*>(at); },
        [](char* at, std::uint64_t piece) { *reinterpret_cast<Unaligned64*>(at) = piece; });
  } else if (count >= 4) {
    CopyEnds<std::uint32_t>(
        source, target, count,
        [](const char* at) { return *reinterpret_cast<const Unaligned32*>(at); },
        [](char* at, std::uint32_t piece) { *reinterpret_cast<Unaligned32*>(at) = piece; });
  } else if (count >= 2) {
    CopyEnds<std::uint16_t>(
        source, target, count,
        [](const char* at) { return *reinterpret_cast<const Unaligned16*>(at); },
        [](char* at, std::uint16_t piece) { *reinterpret_cast<Unaligned16*>(at) = piece; });
  } else {
    target[0] = source[0];
  }
}

}  // namespace

// The walk ends at the first difference or where both texts end together, so no result
// depends on a byte past the terminator of either: a terminator against a byte is a
// difference.
Order TextCompare(const char* first, const char* second) {
  if (AddressOf(first) % Blocks::Size == AddressOf(second) % Blocks::Size) {
    return CompareAlike(first, second);
  }
  return CompareApart(first, second);
}

// One pass over the source, a block at a time, which finds the terminator as it copies:
// exactly the n + 1 bytes of the text and its terminator are written, and no other byte of
// the target. Whole blocks of the source that hold no terminator are stored as they are;
// the text's first and last bytes are copied from unaligned places inside the text.
__attribute__((no_sanitize("address"))) void TextCopy(const char* source, char* target) {
  const std::uintptr_t start = AddressOf(source);
  std::uintptr_t block = start & ~(Blocks::Size - 1);
  Blocks::Marks marks = Blocks::MarksFrom(Blocks::ZeroMarks(Blocks::Load(block)),
                                          static_cast<unsigned>(start - block));
  if (!Blocks::AnyMarked(marks)) {
    block += Blocks::Size;
    Blocks::Block current = Blocks::Load(block);
    marks = Blocks::ZeroMarks(current);
    if (!Blocks::AnyMarked(marks)) {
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
      return;
    }
  }
  CopyFew(source, target, block + Blocks::FirstMarked(marks) + 1 - start);
}

// One byte is written, the terminator, unless the text is empty.
void TextTrimTrailing(char* text, std::uint8_t character) {
  std::uint32_t length = TextLength(text);
  if (length == 0) {
    return;
  }
  while (length > 0 && static_cast<std::uint8_t>(text[length - 1]) == character) {
    --length;
  }
  text[length] = 0;
}

// Only the lower-case letters are written.
void TextToUpper(char* text) {
  constexpr std::uint8_t CaseBit = 0x20;
  for (char* place = text; *place != 0; ++place) {
    const auto byte = static_cast<std::uint8_t>(*place);
    if (byte >= 'a' && byte <= 'z') {
      *place = static_cast<char>(byte & ~CaseBit);
    }
  }
}
