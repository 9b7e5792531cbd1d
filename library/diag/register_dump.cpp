// The register listing of PrintRegisters, over the snapshot that its capture took.
#include "library/diag/diagnostics.hpp"
#include "library/library.hpp"

namespace {

// Indexed by Register. A 64-bit build names the registers by their full width.
constexpr const char* NarrowLabels[RegisterCount] = {
    "  EAX=", "  EBX=", "  ECX=", "  EDX=", "  ESI=",
    "  EDI=", "  EBP=", "  ESP=", "  EIP=", "  EFL="};
constexpr const char* WideLabels[RegisterCount] = {
    "  RAX=", "  RBX=", "  RCX=", "  RDX=", "  RSI=",
    "  RDI=", "  RBP=", "  RSP=", "  RIP=", "  RFL="};
constexpr const char* const* RegisterLabels = MachineWordBytes == 8 ? WideLabels : NarrowLabels;

// The last register of each of the first two lines.
constexpr bool EndsLine(std::uint32_t reg) {
  return reg == Edx || reg == Esp;
}

// Each flag's text holds its digit, rewritten before the text is written.
struct FlagField {
  char text[7];
  std::uint8_t bit;  // of the flags word
};
constexpr std::uint32_t FlagDigitPlace = 5;

constinit FlagField FlagFields[] = {{"  CF=0", 0},  {"  SF=0", 7}, {"  ZF=0", 6},
                                    {"  OF=0", 11}, {"  AF=0", 4}, {"  PF=0", 2}};

}  // namespace

void cotter::ListRegisters(const RegisterSnapshot* snapshot) {
  PutNewLine();
  for (std::uint32_t reg = 0; reg < RegisterCount; ++reg) {
    PutText(RegisterLabels[reg]);
    PutMachineWord(snapshot->values[reg]);
    if (EndsLine(reg)) {
      PutNewLine();
    }
  }
  const MachineWord flags = snapshot->values[Efl];
  for (FlagField& field : FlagFields) {
    field.text[FlagDigitPlace] = ((flags >> field.bit) & 1u) != 0 ? '1' : '0';
    PutText(field.text);
  }
  PutNewLine();
  PutNewLine();
}
