// The packed forms of the numeric reads and parsers (interface_results.hpp).
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

std::uint64_t PackedGetUnsigned() __asm__("cotter_PackedGetUnsigned");
std::uint64_t PackedGetUnsigned() {
  // At the end of the input the read gives 0 with the error set, which packs to
  // 0x0000000100000000.
  return Pack(GetUnsigned());
}

std::uint64_t PackedGetSigned() __asm__("cotter_PackedGetSigned");
std::uint64_t PackedGetSigned() {
  // The value passes through 32 unsigned bits before it is widened, so a negative one leaves the
  // high half to the error: -1 without an error packs to 0x00000000FFFFFFFF.
  return Pack(GetSigned());
}

std::uint64_t PackedGetHex() __asm__("cotter_PackedGetHex");
std::uint64_t PackedGetHex() {
  // A blank line and the end of the input pack alike, as 0x0000000100000000;
  // ConsoleState.inputEnded tells them apart.
  return Pack(GetHex());
}

std::uint64_t PackedParseUnsigned(const char* text,
                                  std::uint32_t length) __asm__("cotter_PackedParseUnsigned");
std::uint64_t PackedParseUnsigned(const char* text, std::uint32_t length) {
  return Pack(ParseUnsigned(text, length));
}

std::uint64_t PackedParseSigned(const char* text,
                                std::uint32_t length) __asm__("cotter_PackedParseSigned");
std::uint64_t PackedParseSigned(const char* text, std::uint32_t length) {
  return Pack(ParseSigned(text, length));
}
}
