// A block of memory in hexadecimal, as doublewords, words or bytes, under a header
// that names its address. Built from the output routines alone.
#include <array>
#include <bit>

#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr char HeaderText[] = "\r\nDump of offset ";
constexpr char RuleLine[] = "-------------------------------\r\n";
constexpr char DoublewordSeparator[] = "  ";
constexpr char UnitSeparator[] = " ";
constexpr std::uint32_t BytesPerLine = 16;

// Eight digits for each 32 bits of an address: 8, or 16 on a 64-bit build.
void PutAddress(const void* start) {
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  for (std::uint32_t shift = 8 * sizeof address; shift > 0;) {
    shift -= 32;
    PutHex(static_cast<std::uint32_t>(address >> shift));
  }
}

// A unit as the processor reads it, least significant byte first on x86, from any
// address: the block need not be aligned to its units.
template <typename Unit>
Unit UnitAt(const std::uint8_t* place) {
  std::array<std::uint8_t, sizeof(Unit)> bytes;
  for (std::uint32_t index = 0; index < sizeof(Unit); ++index) {
    bytes[index] = place[index];
  }
  return std::bit_cast<Unit>(bytes);
}

void PutDoublewordDump(const std::uint8_t* place, std::uint32_t count) {
  for (std::uint32_t unit = 0; unit < count; ++unit, place += 4) {
    PutHex(UnitAt<std::uint32_t>(place));
    PutText(DoublewordSeparator);
  }
}

void PutWordDump(const std::uint8_t* place, std::uint32_t count) {
  for (std::uint32_t unit = 0; unit < count; ++unit, place += 2) {
    const std::uint16_t word = UnitAt<std::uint16_t>(place);
    PutHexByte(static_cast<std::uint8_t>(word >> 8));
    PutHexByte(static_cast<std::uint8_t>(word));
    PutText(UnitSeparator);
  }
}

void PutByteDump(const std::uint8_t* place, std::uint32_t count) {
  for (std::uint32_t unit = 0; unit < count; ++unit) {
    PutHexByte(place[unit]);
    PutText(UnitSeparator);
    if ((unit + 1) % BytesPerLine == 0) {
      PutNewLine();
    }
  }
}

}  // namespace

void PrintMemory(const void* start, std::uint32_t count, std::uint32_t unitSize) {
  PutText(HeaderText);
  PutAddress(start);
  PutNewLine();
  PutText(RuleLine);
  const auto* first = static_cast<const std::uint8_t*>(start);
  if (unitSize == 4) {
    PutDoublewordDump(first, count);
  } else if (unitSize == 2) {
    PutWordDump(first, count);
  } else {
    PutByteDump(first, count);
  }
  // Also after a byte dump that has just ended its line: it then ends with an empty one.
  PutNewLine();
}
