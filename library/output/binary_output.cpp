// Binary digits in groups of four.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// The low bitCount bits of value, the highest first, in groups of four with one blank
// between them, in ScratchBuffer; bitCount is a multiple of 4 up to the width of Bits.
template <typename Bits>
void PutBinaryDigits(Bits value, std::uint32_t bitCount) {
  char* place = ScratchBuffer;
  for (std::uint32_t bit = bitCount; bit-- > 0;) {
    *place++ = static_cast<char>('0' + ((value >> bit) & 1u));
    if (bit % 4 == 0) {
      *place++ = ' ';
    }
  }
  // The blank after the last group becomes the terminator.
  *--place = 0;
  PutBytes(ScratchBuffer, static_cast<std::uint32_t>(place - ScratchBuffer));
}

}  // namespace

void PutBinary(std::uint32_t value) {
  PutBinarySized(value, 4);
}

void PutBinarySized(std::uint32_t value, std::uint32_t size) {
  if (size != 1 && size != 2) {
    size = 4;
  }
  PutBinaryDigits(value, 8 * size);
}

void PutBinary64(std::uint64_t value) {
  PutBinaryDigits(value, 64);
}
