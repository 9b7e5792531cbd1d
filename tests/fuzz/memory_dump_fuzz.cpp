// PrintMemory over a block of any bytes, with any count that stays inside the block
// and any unit size: standard output receives exactly the dump that the rules give, of
// exactly the length they give, and no byte outside the block is read.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/fuzz_output.hpp"

namespace {

constexpr unsigned AddressDigits = 2 * sizeof(void*);

std::uint32_t UnitWidth(std::uint32_t unitSize) {
  return unitSize == 4 || unitSize == 2 ? unitSize : 1;
}

// The length from the rules alone: the header and rule line, the fields with their
// separators, a line end after every 16th byte of a byte dump, the closing line end.
std::size_t ExpectedLength(std::uint32_t count, std::uint32_t width) {
  const std::size_t header = 2 + 15 + AddressDigits + 2 + 31 + 2;
  std::size_t units = 0;
  if (width == 4) {
    units = count * (8 + 2);
  } else if (width == 2) {
    units = count * (4 + 1);
  } else {
    units = count * (2 + 1) + 2 * (count / 16);
  }
  return header + units + 2;
}

// The dump itself: each unit read least significant byte first.
std::string ExpectedDump(const std::uint8_t* block, std::uint32_t count, std::uint32_t width) {
  std::string dump = "\r\nDump of offset " +
                     HexText(reinterpret_cast<std::uintptr_t>(block), AddressDigits) + "\r\n" +
                     std::string(31, '-') + "\r\n";
  for (std::uint32_t unit = 0; unit < count; ++unit) {
    std::uint64_t value = 0;
    for (std::uint32_t byte = width; byte-- > 0;) {
      value = value << 8 | block[unit * width + byte];
    }
    dump += HexText(value, 2 * width) + (width == 4 ? "  " : " ");
    if (width == 1 && (unit + 1) % 16 == 0) {
      dump += "\r\n";
    }
  }
  return dump + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint32_t unitSize = input.ConsumeBool()
                                     ? input.PickValueInArray<std::uint32_t>({0, 1, 2, 3, 4, 8})
                                     : input.ConsumeIntegral<std::uint32_t>();
  const std::size_t misalignment = input.ConsumeIntegralInRange<std::size_t>(0, 3);
  const std::uint32_t rawCount = input.ConsumeIntegral<std::uint32_t>();
  const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
  const std::uint32_t width = UnitWidth(unitSize);
  const auto count = static_cast<std::uint32_t>(rawCount % (bytes.size() / width + 1));

  // The block ends where the last unit ends: a read past it is the sanitizer's finding.
  const std::size_t blockSize = static_cast<std::size_t>(count) * width;
  const std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[misalignment + blockSize]);
  std::uint8_t* const block = memory.get() + misalignment;
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(blockSize), block);

  const OutputOfOneInput output;
  PrintMemory(block, count, unitSize);
  const std::string written = output.Text();
  Require(written.size() == ExpectedLength(count, width), "the dump's length");
  Require(written == ExpectedDump(block, count, width), "the dump's text");
  return 0;
}
