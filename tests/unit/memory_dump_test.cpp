/*
 * Dumps blocks of known bytes with PrintMemory and compares the text caught by the simulated
 * console with a header from HeaderOf and literal lines. The cases cover the three arguments: the
 * start address, aligned or not, the count of units, 0 included, and the unit size. Byte dumps are
 * checked for their line breaks, word and doubleword dumps for their digit order and for staying
 * on one line. The console gathers the output of successive calls, so a test that compares the
 * whole output in a loop calls Reset before each dump.
 */
#include <cstdio>
#include <string>

#include "tests/unit/console_test.hpp"

namespace {

// The header of a dump from start: the address with 8 digits, 16 on a 64-bit build.
std::string HeaderOf(const void* start) {
  char address[32];
  // The width comes from the argument list, 8 or 16, and the value is widened to unsigned long
  // long so that one format fits both builds. On a 32-bit build the address 0x19FE00 gives
  // 0019FE00.
  std::snprintf(address, sizeof address, "%0*llX", static_cast<int>(2 * sizeof(std::uintptr_t)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(start)));
  return "\r\nDump of offset " + std::string(address) + "\r\n-------------------------------\r\n";
}

// The bytes 00, 01, 02 ... in order.
struct CountingBlock {
  // The alignment makes a case's offset alone decide whether a dump starts unaligned. The longest
  // dump, 100 doublewords, reads 400 of the 512 bytes.
  alignas(16) std::uint8_t bytes[512];
  CountingBlock() {
    for (std::uint32_t index = 0; index < sizeof bytes; ++index) {
      // The cast keeps the low eight bits, so the values start again at 00 after index 255.
      bytes[index] = static_cast<std::uint8_t>(index);
    }
  }
};

TEST_F(ConsoleTest, PrintMemoryShowsEightBytesAsBytesWordsAndDoublewords) {
  alignas(4) const std::uint8_t block[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x1A, 0x1B};
  PrintMemory(block, 8, 1);
  PrintMemory(block, 4, 2);
  PrintMemory(block, 2, 4);
  // All three dumps read the same eight bytes. A unit is shown as a little-endian number, so the
  // bytes 0A 0B 0C 0D give 0B0A 0D0C as words and 0D0C0B0A as a doubleword; a doubleword is
  // followed by two blanks, the others by one.
  EXPECT_EQ(platform::simulated::ConsoleOutput(), HeaderOf(block) + "0A 0B 0C 0D 0E 0F 1A 1B \r\n" +
                                                      HeaderOf(block) + "0B0A 0D0C 0F0E 1B1A \r\n" +
                                                      HeaderOf(block) + "0D0C0B0A  1B1A0F0E  \r\n");
  // Built from the output routines: no platform operation but the console writes.
  for (const platform::simulated::Operation operation : platform::simulated::OperationsCalled()) {
    EXPECT_EQ(operation, platform::simulated::Operation::WriteConsoleA);
  }
}

struct ByteDumpCase {
  std::uint32_t count;
  const char* lines;  // what follows the header
};

class ByteDumpTest : public ConsoleTest, public testing::WithParamInterface<ByteDumpCase> {};

TEST_P(ByteDumpTest, BreaksTheLineAfterEverySixteenthByte) {
  const CountingBlock block;
  PrintMemory(block.bytes, GetParam().count, 1);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), HeaderOf(block.bytes) + GetParam().lines);
}

// The break after a sixteenth byte comes even when no byte follows, and the closing line end is
// added to it. So 16 and 32 bytes end in two line ends, but 15, 17 and 20 in one.
INSTANTIATE_TEST_SUITE_P(
    Counts, ByteDumpTest,
    testing::Values(ByteDumpCase{1, "00 \r\n"},
                    ByteDumpCase{15, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E \r\n"},
                    ByteDumpCase{16, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n\r\n"},
                    ByteDumpCase{17, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n10 \r\n"},
                    ByteDumpCase{
                        20, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n10 11 12 13 \r\n"},
                    ByteDumpCase{32,
                                 "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
                                 "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n\r\n"}));

// Every unit size but 4 and 2 counts bytes.
TEST_F(ConsoleTest, PrintMemoryDumpsBytesForEveryOtherUnitSize) {
  const CountingBlock block;
  // Starting at offset 3 shows that the sixteen bytes of a line are counted from the start of the
  // dump, not from an aligned address.
  const std::string expected =
      HeaderOf(block.bytes + 3) +
      "03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 \r\n13 14 15 16 \r\n";
  for (const std::uint32_t unitSize : {0u, 1u, 3u, 5u, 8u, 0xFFFFFFFFu}) {
    platform::simulated::Reset();
    PrintMemory(block.bytes + 3, 20, unitSize);
    EXPECT_EQ(platform::simulated::ConsoleOutput(), expected) << "unit size " << unitSize;
  }
}

// Words and doublewords never break the line, and need no alignment.
struct UnitDumpCase {
  std::uint32_t offset;
  std::uint32_t count;
  std::uint32_t unitSize;
  // Characters before the line end: 5 for each word and 10 for each doubleword, trailing blanks
  // included, so 100 doublewords give 1000.
  std::size_t lineLength;
  const char* firstFields;
  const char* lastField;
};

class UnitDumpTest : public ConsoleTest, public testing::WithParamInterface<UnitDumpCase> {};

TEST_P(UnitDumpTest, WritesOneLineOfUnitsMostSignificantDigitFirst) {
  const CountingBlock block;
  const UnitDumpCase& c = GetParam();
  PrintMemory(block.bytes + c.offset, c.count, c.unitSize);
  const std::string header = HeaderOf(block.bytes + c.offset);
  const std::string& output = platform::simulated::ConsoleOutput();
  ASSERT_EQ(output.substr(0, header.size()), header);
  const std::string line = output.substr(header.size());
  ASSERT_EQ(line.size(), c.lineLength + 2);
  EXPECT_EQ(line.find_first_of("\r\n"), c.lineLength);
  EXPECT_THAT(line, testing::StartsWith(c.firstFields));
  EXPECT_THAT(line, testing::EndsWith(std::string(c.lastField) + "\r\n"));
}

// The last field follows from its offset modulo 256. The hundredth doubleword starts at byte 396,
// which holds 396 - 256 = 0x8C, hence 8F8E8D8C. From offset 255 the first word joins FF and the 00
// after it into 00FF.
INSTANTIATE_TEST_SUITE_P(Units, UnitDumpTest,
                         testing::Values(UnitDumpCase{0, 100, 4, 1000, "03020100  07060504  ",
                                                      "8F8E8D8C  "},
                                         UnitDumpCase{0, 100, 2, 500, "0100 0302 ", "C7C6 "},
                                         UnitDumpCase{1, 2, 4, 20, "04030201  ", "08070605  "},
                                         UnitDumpCase{3, 3, 2, 15, "0403 0605 ", "0807 "},
                                         UnitDumpCase{0, 1, 4, 10, "03020100  ", "03020100  "},
                                         UnitDumpCase{255, 2, 2, 10, "00FF ", "0201 "}));

// A count of 0 writes the header and the closing line end; nothing is read, so any
// address will do, and the header shows it in full.
struct EmptyDumpCase {
  std::uintptr_t address;
  const char* digits;  // on a 32-bit build; a 64-bit build has eight zeros before
};

class EmptyDumpTest : public ConsoleTest, public testing::WithParamInterface<EmptyDumpCase> {};

TEST_P(EmptyDumpTest, WritesTheHeaderWithTheWholeAddress) {
  const std::string digits = std::string(2 * sizeof(std::uintptr_t) - 8, '0') + GetParam().digits;
  for (const std::uint32_t unitSize : {1u, 2u, 4u}) {
    platform::simulated::Reset();
    PrintMemory(reinterpret_cast<const void*>(GetParam().address), 0, unitSize);
    EXPECT_EQ(platform::simulated::ConsoleOutput(),
              "\r\nDump of offset " + digits + "\r\n-------------------------------\r\n\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, EmptyDumpTest,
                         testing::Values(EmptyDumpCase{0x1000, "00001000"},
                                         EmptyDumpCase{0x0019FE00, "0019FE00"},
                                         EmptyDumpCase{0, "00000000"},
                                         EmptyDumpCase{0xABCDEF01u, "ABCDEF01"}));

TEST_F(ConsoleTest, PrintMemoryShowsTheHighestAddressWithAllItsDigits) {
  // The address has every bit set but the lowest four, so a header that dropped or sign-cut the
  // upper half on a 64-bit build would differ.
  PrintMemory(reinterpret_cast<const void*>(~std::uintptr_t{0xF}), 0, 4);
  const std::string digits = std::string(2 * sizeof(std::uintptr_t) - 1, 'F') + "0";
  EXPECT_EQ(platform::simulated::ConsoleOutput(),
            "\r\nDump of offset " + digits + "\r\n-------------------------------\r\n\r\n");
}

}  // namespace
