// Texts read in rounds: the walks that a 64-bit build takes when the program runs on the
// processor itself, at the width of vector that the processor offers.
//
// A round is an aligned run of four blocks, read whole and tested once: the four blocks
// are folded into one by their least bytes, and only a round that holds a terminator (or,
// for a comparison, a difference) is looked at block by block. A round may so take bytes
// past the block of a text's terminator, but never past the round that holds it, and an
// aligned round never crosses a page: no such read can fault. It is no read that memcheck
// accepts, though (a load that takes no byte of a heap block is an error to it), which is
// why the walks of text_blocks.hpp serve a program that runs under valgrind.
//
// Every routine here is inlined into the one walk of each width that calls it, for the
// reason text_blocks.hpp gives.
#pragma once

#include <cstdint>

#include "library/library.hpp"
#include "library/util/text_blocks.hpp"

namespace library::text_blocks {

// The smallest page of the processors that the library runs on: a page boundary is a
// multiple of it.
inline constexpr std::uintptr_t SmallestPage = 4096;

template <typename V>
struct Rounds {
  using Block = typename V::Block;
  static constexpr std::uintptr_t W = V::Size;
  static constexpr std::uintptr_t Round = 4 * W;

  struct Four {
    Block blocks[4];
  };

  __attribute__((always_inline, no_sanitize("address"))) static Four LoadRound(
      std::uintptr_t round) {
    return {{V::Load(round), V::Load(round + W), V::Load(round + 2 * W), V::Load(round + 3 * W)}};
  }

  [[gnu::always_inline]] static Block Least(const Four& four) {
    return V::Minimum(V::Minimum(four.blocks[0], four.blocks[1]),
                      V::Minimum(four.blocks[2], four.blocks[3]));
  }

  [[gnu::always_inline]] static bool AnyZero(Block block) {
    return V::AnyMarked(V::ZeroMarks(block));
  }

  // The place in the round of its first zero byte; there is one.
  [[gnu::always_inline]] static std::uintptr_t FirstZero(const Four& four) {
    std::uintptr_t block = 0;
    for (; block < 3; ++block) {
      if (AnyZero(four.blocks[block])) {
        break;
      }
    }
    return block * W + V::FirstMarked(V::ZeroMarks(four.blocks[block]));
  }

  // The round that holds from, with every byte before from set, so that no byte before it
  // is taken for a terminator.
  __attribute__((always_inline, no_sanitize("address"))) static Four FirstRound(
      std::uintptr_t round, std::uintptr_t from) {
    Four four = LoadRound(round);
    const std::uintptr_t place = from - round;
    for (std::uintptr_t block = 0; block < 4; ++block) {
      four.blocks[block] |= ~BeforeRow(Round - place + block * W);
    }
    return four;
  }

  // W bytes of a row of Round set bytes and then as many clear ones, from place on;
  // inverted, the bytes from a place on.
  [[gnu::always_inline]] static Block BeforeRow(std::uintptr_t place) {
    static constexpr auto Row = [] {
      struct {
        Byte bytes[2 * Round];
      } row{};
      for (std::uintptr_t index = Round; index < 2 * Round; ++index) {
        row.bytes[index] = 0xFF;
      }
      return row;
    }();
    return *reinterpret_cast<const typename V::UnalignedBlock*>(Row.bytes + place);
  }

  // ----- Length ----------------------------------------------------------------------

  // The length of the text at start, whose bytes before from are known to be no
  // terminator.
  __attribute__((always_inline, no_sanitize("address"))) static std::uint32_t Length(
      std::uintptr_t start, std::uintptr_t from) {
    std::uintptr_t round = from & ~(Round - 1);
    Four four = FirstRound(round, from);
    while (!AnyZero(Least(four))) {
      round += Round;
      four = LoadRound(round);
    }
    return static_cast<std::uint32_t>(round + FirstZero(four) - start);
  }

  // ----- Copy --------------------------------------------------------------------------

  // Copies the bytes from from to end of the text at source into the text's place in
  // target, in pieces of W bytes; every byte from source to end is the text's. Fewer than
  // W of them are copied again from the text's start.
  [[gnu::always_inline]] static void CopyPieces(const char* source, char* target,
                                                std::uintptr_t from, std::uintptr_t end) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(source);
    if (end - start < W) {
      CopyFew<Blocks>(source, target, end - start);
      return;
    }
    for (; from + W <= end; from += W) {
      V::StoreUnaligned(target + (from - start),
                        V::LoadUnaligned(reinterpret_cast<const char*>(from)));
    }
    if (from < end) {
      // The last piece ends at end and takes again bytes that the one before took.
      V::StoreUnaligned(target + (end - W - start),
                        V::LoadUnaligned(reinterpret_cast<const char*>(end - W)));
    }
  }

  // Copies the text at source, whose bytes before from are known to be no terminator and
  // already copied.
  __attribute__((always_inline, no_sanitize("address"))) static void Copy(const char* source,
                                                                          char* target,
                                                                          std::uintptr_t from) {
    std::uintptr_t round = from & ~(Round - 1);
    Four four = FirstRound(round, from);
    if (!AnyZero(Least(four))) {
      CopyPieces(source, target, from, round + Round);
      // Where a byte of the source goes in the target, as a distance of addresses.
      const std::uintptr_t shift =
          reinterpret_cast<std::uintptr_t>(target) - reinterpret_cast<std::uintptr_t>(source);
      for (;;) {
        round += Round;
        four = LoadRound(round);
        if (AnyZero(Least(four))) {
          break;
        }
        for (std::uintptr_t block = 0; block < 4; ++block) {
          V::StoreUnaligned(reinterpret_cast<char*>(round + block * W + shift), four.blocks[block]);
        }
      }
      from = round;
    }
    CopyPieces(source, target, from, round + FirstZero(four) + 1);
  }

  // ----- Compare -----------------------------------------------------------------------

  // Does the block of W bytes at address reach into the next page?
  [[gnu::always_inline]] static bool CrossesPage(std::uintptr_t address, std::uintptr_t size) {
    return (address & (SmallestPage - 1)) > SmallestPage - size;
  }

  // Compares the W bytes of the first text at a (aligned) with the second's at b (any
  // place), both reached with every byte before them equal and no terminator. Gives true
  // and the order when the texts part or end there. The second's bytes are read whole
  // only where they lie in one page, or where its text goes on into the next page.
  __attribute__((always_inline, no_sanitize("address"))) static bool CompareBlock(std::uintptr_t a,
                                                                                  std::uintptr_t b,
                                                                                  Order& order) {
    if (CrossesPage(b, W)) {
      const std::uintptr_t lastBlock = (b | (SmallestPage - 1)) + 1 - W;
      const auto marks =
          V::MarksFrom(V::ZeroMarks(V::Load(lastBlock)), static_cast<unsigned>(b - lastBlock));
      if (V::AnyMarked(marks)) {
        // The second text ends before the page does, within W bytes.
        order = CompareBytes(BytesAt(a), BytesAt(b));
        return true;
      }
    }
    const auto stops = V::StopMarks(V::Load(a), V::LoadUnaligned(reinterpret_cast<const char*>(b)));
    if (!V::AnyMarked(stops)) {
      return false;
    }
    const unsigned stop = V::FirstMarked(stops);
    order = OrderOf(*BytesAt(a + stop), *BytesAt(b + stop));
    return true;
  }

  // The first text is read in aligned blocks and rounds, the second at the same distance
  // from it wherever that falls.
  __attribute__((always_inline, no_sanitize("address"))) static Order Compare(const char* first,
                                                                              const char* second) {
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(first);
    std::uintptr_t b = reinterpret_cast<std::uintptr_t>(second);
    if (!CrossesPage(a, W) && !CrossesPage(b, W)) {
      const auto stops = V::StopMarks(V::LoadUnaligned(first), V::LoadUnaligned(second));
      if (V::AnyMarked(stops)) {
        const unsigned stop = V::FirstMarked(stops);
        return CompareBytes(BytesAt(a + stop), BytesAt(b + stop));
      }
      const std::uintptr_t next = (a + W) & ~(W - 1);
      b += next - a;
      a = next;
    } else {
      for (; (a & (W - 1)) != 0; ++a, ++b) {
        if (*BytesAt(a) != *BytesAt(b) || *BytesAt(a) == 0) {
          return CompareBytes(BytesAt(a), BytesAt(b));
        }
      }
    }
    Order order = Order::Equal;
    for (; (a & (Round - 1)) != 0; a += W, b += W) {
      if (CompareBlock(a, b, order)) {
        return order;
      }
    }
    for (;; a += Round, b += Round) {
      if (CrossesPage(b, Round)) {
        for (std::uintptr_t block = 0; block < 4; ++block) {
          if (CompareBlock(a + block * W, b + block * W, order)) {
            return order;
          }
        }
        continue;
      }
      Four stops;
      for (std::uintptr_t block = 0; block < 4; ++block) {
        stops.blocks[block] = V::Stops(
            V::Load(a + block * W), V::LoadUnaligned(reinterpret_cast<const char*>(b + block * W)));
      }
      if (AnyZero(Least(stops))) {
        const std::uintptr_t stop = FirstZero(stops);
        return CompareBytes(BytesAt(a + stop), BytesAt(b + stop));
      }
    }
  }

  // ----- Capitals ------------------------------------------------------------------------

  // Capitals for the lower-case letters of the piece of W bytes at address, written only
  // where the piece holds one; every byte of it is the text's.
  [[gnu::always_inline]] static void CapitalisePiece(std::uintptr_t address) {
    char* const piece = reinterpret_cast<char*>(address);
    const Block block = V::LoadUnaligned(piece);
    // 'a' to 'z' become 0 to 25, every other byte 26 or more.
    const Block lower = reinterpret_cast<Block>(block - V::Splat('a') < V::Splat(26));
    if (V::AnyMarked({reinterpret_cast<typename V::Words>(lower)})) {
      V::StoreUnaligned(piece, block ^ (lower & V::Splat(CaseBit)));
    }
  }

  // Capitalises the bytes from from to end, all of them the text's, as are those from
  // start on.
  [[gnu::always_inline]] static void CapitaliseRange(std::uintptr_t start, std::uintptr_t from,
                                                     std::uintptr_t end) {
    if (end - start < W) {
      CapitaliseFew(reinterpret_cast<char*>(start), end - start);
      return;
    }
    for (; from + W <= end; from += W) {
      CapitalisePiece(from);
    }
    if (from < end) {
      CapitalisePiece(end - W);
    }
  }

  // Capitalises the text. A round is looked at block by block only where it holds a
  // lower-case letter or the terminator, and written only where it holds a letter.
  __attribute__((always_inline, no_sanitize("address"))) static void Capitalise(char* text) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(text);
    std::uintptr_t round = start & ~(Round - 1);
    Four four = FirstRound(round, start);
    for (;; round += Round, four = LoadRound(round)) {
      // The least of the bytes less 'a' is less than 26 where the round holds a letter;
      // less 25 with a floor of 0, it is then 0, as the least byte is at the terminator.
      Block letters = four.blocks[0] - V::Splat('a');
      for (std::uintptr_t block = 1; block < 4; ++block) {
        letters = V::Minimum(letters, four.blocks[block] - V::Splat('a'));
      }
      const Block letterHere = letters - V::Minimum(letters, V::Splat(25));
      if (!AnyZero(V::Minimum(Least(four), letterHere))) {
        continue;
      }
      const std::uintptr_t from = round < start ? start : round;
      if (AnyZero(Least(four))) {
        CapitaliseRange(start, from, round + FirstZero(four));
        return;
      }
      CapitaliseRange(start, from, round + Round);
    }
  }
};

}  // namespace library::text_blocks
