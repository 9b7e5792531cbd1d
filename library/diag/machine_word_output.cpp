// Register and slot values at the width of the processor's words.
#include "library/diag/diagnostics.hpp"
#include "library/library.hpp"

void cotter::PutMachineWord(cotter::MachineWord value) {
  // The most significant 32 bits first, eight digits each.
  for (std::uint32_t half = MachineWordBytes / 4; half-- > 0;) {
    PutHex(static_cast<std::uint32_t>(value >> (32 * half)));
  }
}
