// PrintRegisters called twice in a row from assembly that set every register and the
// flags word to known values, and the listing of snapshots made up here.
#include <string>

#include "library/diag/diagnostics.hpp"
#include "tests/unit/console_test.hpp"
#include "tests/unit/diag_probes.hpp"
#include "tests/unit/listing_text.hpp"

namespace {

// One call's bytes: CR LF, three lines with their CR LF, and a closing CR LF.
constexpr std::size_t ListingBytes = MachineWordBytes == 8 ? 266 : 186;

struct RegisterCase {
  const char* title;
  // EAX, EBX, ECX, EDX, ESI, EDI and EBP; a 32-bit build keeps the low halves.
  std::uint64_t general[7];
  std::uint32_t flags;
  // One call's listing; every LF stands for CR LF.
  const char* narrowListing;
  const char* wideListing;
};

void PrintTo(const RegisterCase& values, std::ostream* out) {
  *out << values.title;
}

const RegisterCase RegisterCases[] = {
    {"FlagsA93",
     {0x5, 0x7FFDE000, 0x0, 0x0019FE2C, 0x0, 0x0, 0x0019FF80},
     0xA93,
     R"(
  EAX=00000005  EBX=7FFDE000  ECX=00000000  EDX=0019FE2C
  ESI=00000000  EDI=00000000  EBP=0019FF80  ESP={esp}
  EIP={eip}  EFL=00000A93  CF=1  SF=1  ZF=0  OF=1  AF=1  PF=0

)",
     R"(
  RAX=0000000000000005  RBX=000000007FFDE000  RCX=0000000000000000  RDX=000000000019FE2C
  RSI=0000000000000000  RDI=0000000000000000  RBP=000000000019FF80  RSP={esp}
  RIP={eip}  RFL=0000000000000A93  CF=1  SF=1  ZF=0  OF=1  AF=1  PF=0

)"},
    {"Flags246",
     {0x0123456789ABCDEF, 0xFEDCBA9876543210, 0x8000000000000001, 0x00000000FFFFFFFF,
      0xFFFFFFFF00000000, 0x1111222233334444, 0x00007FFF12345678},
     0x246,
     R"(
  EAX=89ABCDEF  EBX=76543210  ECX=00000001  EDX=FFFFFFFF
  ESI=00000000  EDI=33334444  EBP=12345678  ESP={esp}
  EIP={eip}  EFL=00000246  CF=0  SF=0  ZF=1  OF=0  AF=0  PF=1

)",
     R"(
  RAX=0123456789ABCDEF  RBX=FEDCBA9876543210  RCX=8000000000000001  RDX=00000000FFFFFFFF
  RSI=FFFFFFFF00000000  RDI=1111222233334444  RBP=00007FFF12345678  RSP={esp}
  RIP={eip}  RFL=0000000000000246  CF=0  SF=0  ZF=1  OF=0  AF=0  PF=1

)"},
    // The direction flag (bit 10) and bit 21 have no field but are part of the word.
    {"EveryFlagSet",
     {0xA5A5A5A5A5A5A5A5, 0x5A5A5A5A5A5A5A5A, 0xFFFFFFFFFFFFFFFF, 0x0, 0x7FFFFFFFFFFFFFFF,
      0x8000000000000000, 0xC3C3C3C3C3C3C3C3},
     0x200ED7,
     R"(
  EAX=A5A5A5A5  EBX=5A5A5A5A  ECX=FFFFFFFF  EDX=00000000
  ESI=FFFFFFFF  EDI=00000000  EBP=C3C3C3C3  ESP={esp}
  EIP={eip}  EFL=00200ED7  CF=1  SF=1  ZF=1  OF=1  AF=1  PF=1

)",
     R"(
  RAX=A5A5A5A5A5A5A5A5  RBX=5A5A5A5A5A5A5A5A  RCX=FFFFFFFFFFFFFFFF  RDX=0000000000000000
  RSI=7FFFFFFFFFFFFFFF  RDI=8000000000000000  RBP=C3C3C3C3C3C3C3C3  RSP={esp}
  RIP={eip}  RFL=0000000000200ED7  CF=1  SF=1  ZF=1  OF=1  AF=1  PF=1

)"},
    // Bits 1 and 9 are always set where programs run.
    {"NoFlagSet",
     {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70},
     0x202,
     R"(
  EAX=00000010  EBX=00000020  ECX=00000030  EDX=00000040
  ESI=00000050  EDI=00000060  EBP=00000070  ESP={esp}
  EIP={eip}  EFL=00000202  CF=0  SF=0  ZF=0  OF=0  AF=0  PF=0

)",
     R"(
  RAX=0000000000000010  RBX=0000000000000020  RCX=0000000000000030  RDX=0000000000000040
  RSI=0000000000000050  RDI=0000000000000060  RBP=0000000000000070  RSP={esp}
  RIP={eip}  RFL=0000000000000202  CF=0  SF=0  ZF=0  OF=0  AF=0  PF=0

)"},
};

// Each test runs the probe once with its case's values.
class RegisterProbeTest : public ConsoleTest, public testing::WithParamInterface<RegisterCase> {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    const RegisterCase& values = GetParam();
    for (std::size_t slot = 0; slot < ProbeEsp; ++slot) {
      run.load.general[slot] = Word(values.general[slot]);
    }
    run.load.general[ProbeEfl] = values.flags;
    // Registers that the listing does not show, kept all the same (x86-64 only).
    for (std::size_t slot = ProbeR8; slot < ProbeGeneralCount; ++slot) {
      run.load.general[slot] = Word(0x0808080808080808u * slot);
    }
    for (std::size_t reg = 0; reg < 16; ++reg) {
      for (std::size_t byte = 0; byte < 16; ++byte) {
        run.load.vectors[reg][byte] = static_cast<std::uint8_t>(16 * reg + byte + 1);
      }
    }
    RunRegisterProbe(&run);
  }

  std::string ExpectedListing(void (*returnAddress)()) const {
    const char* pattern = MachineWordBytes == 8 ? GetParam().wideListing : GetParam().narrowListing;
    return Filled(pattern, {{"esp", HexWord(run.before.general[ProbeEsp])},
                            {"eip", HexWord(AddressOf(returnAddress))}});
  }

  RegisterProbeRun run{};
};

TEST_P(RegisterProbeTest, ShowsTheCallersRegistersAtEachCall) {
  const std::string first = ExpectedListing(RegisterProbeFirstReturn);
  const std::string second = ExpectedListing(RegisterProbeSecondReturn);
  EXPECT_EQ(platform::simulated::ConsoleOutput(), first + second);
  EXPECT_EQ(first.size(), ListingBytes);
  KeepListing(std::string("registers-") + GetParam().title, platform::simulated::ConsoleOutput(),
              {{"esp", HexWord(run.before.general[ProbeEsp])},
               {"eip1", HexWord(AddressOf(RegisterProbeFirstReturn))},
               {"eip2", HexWord(AddressOf(RegisterProbeSecondReturn))}});
}

TEST_P(RegisterProbeTest, LeavesEveryRegisterAndTheFlagsAsTheyWere) {
  EXPECT_EQ(run.after, run.before);
  for (std::size_t slot = 0; slot < ProbeGeneralCount; ++slot) {
    EXPECT_EQ(run.after.general[slot], run.before.general[slot]) << "slot " << slot;
  }
}

// Nothing lies between the two calls but the first call itself, so the second
// listing's EIP is the first's plus the length of one call instruction.
TEST_P(RegisterProbeTest, TwoCallsInARowDifferOnlyInEipByTheDistanceOfTheCalls) {
  const std::string output = platform::simulated::ConsoleOutput();
  ASSERT_EQ(output.size(), 2 * ListingBytes);
  const std::string first = output.substr(0, ListingBytes);
  const std::string second = output.substr(ListingBytes);
  // The third line begins with "  EIP=" (or RIP) after the CR LF and two lines.
  const std::size_t eipField = first.find("IP=") + 3;
  const std::size_t digits = 2 * MachineWordBytes;
  EXPECT_EQ(first.substr(0, eipField), second.substr(0, eipField));
  EXPECT_EQ(first.substr(eipField + digits), second.substr(eipField + digits));
  const MachineWord firstEip = std::stoull(first.substr(eipField, digits), nullptr, 16);
  const MachineWord secondEip = std::stoull(second.substr(eipField, digits), nullptr, 16);
  EXPECT_EQ(secondEip - firstEip,
            AddressOf(RegisterProbeSecondReturn) - AddressOf(RegisterProbeFirstReturn));
  EXPECT_EQ(secondEip - firstEip, 5u);  // call with a 32-bit displacement
}

INSTANTIATE_TEST_SUITE_P(Values, RegisterProbeTest, testing::ValuesIn(RegisterCases),
                         [](const testing::TestParamInfo<RegisterCase>& info) {
                           return info.param.title;
                         });

// Every bit of the flags word on its own: the six flag digits follow their bits alone,
// and the word is shown whole.
TEST_F(ConsoleTest, FlagDigitsFollowTheirOwnBitsOnly) {
  struct Flag {
    const char* label;
    std::uint32_t bit;
  };
  const Flag flags[] = {{"CF", 0}, {"SF", 7}, {"ZF", 6}, {"OF", 11}, {"AF", 4}, {"PF", 2}};
  for (std::uint32_t bit = 0; bit < 8 * MachineWordBytes; ++bit) {
    platform::simulated::Reset();
    RegisterSnapshot snapshot{};
    snapshot.values[Efl] = MachineWord{1} << bit;
    ListRegisters(&snapshot);
    std::string expected = "FL=" + HexWord(snapshot.values[Efl]);
    for (const Flag& flag : flags) {
      expected += std::string("  ") + flag.label + "=" + (flag.bit == bit ? "1" : "0");
    }
    expected += "\r\n\r\n";
    const std::string& output = platform::simulated::ConsoleOutput();
    ASSERT_EQ(output.size(), ListingBytes);
    EXPECT_EQ(output.substr(output.find("FL=")), expected) << "bit " << bit;
  }
}

}  // namespace
