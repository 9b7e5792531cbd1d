// The packed forms of the key routines (interface_results.hpp).
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

// The character, the scan code and the virtual-key code in the low half, whether a key
// was taken in the high half; the control-key state goes to its own place, since the
// key and the answer take all 64 bits without it.
std::uint64_t PackedPollKey(std::uintptr_t* controlKeyState) __asm__("cotter_PackedPollKey");
std::uint64_t PackedPollKey(std::uintptr_t* controlKeyState) {
  const KeyPoll poll = PollKey();
  *controlKeyState = poll.key.controlKeyState;
  return Pack(poll.key.character | std::uint32_t{poll.key.scanCode} << 8 |
                  std::uint32_t{poll.key.virtualKeyCode} << 16,
              poll.available ? 1 : 0);
}

std::uint64_t PackedGetKeyChar() __asm__("cotter_PackedGetKeyChar");
std::uint64_t PackedGetKeyChar() {
  const KeyChar key = GetKeyChar();
  return Pack(key.character | std::uint32_t{key.scanCode} << 8, 0);
}
}
