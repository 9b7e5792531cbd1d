// The packed forms of the 64-bit numeric reads and parsers (interface_results.hpp): the
// value takes all 64 bits, so it goes to its own place, which the interface gives, and
// the error indicator is in the high half of the result.
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

namespace {

template <typename Value>
std::uint64_t PackTo(Result<Value> result, std::uint64_t* value) {
  *value = static_cast<std::uint64_t>(result.value);
  return Pack(0, result.error ? 1 : 0);
}

}  // namespace

extern "C" {

std::uint64_t PackedGetUnsigned64(std::uint64_t* value) __asm__("cotter_PackedGetUnsigned64");
std::uint64_t PackedGetUnsigned64(std::uint64_t* value) {
  return PackTo(GetUnsigned64(), value);
}

std::uint64_t PackedGetSigned64(std::uint64_t* value) __asm__("cotter_PackedGetSigned64");
std::uint64_t PackedGetSigned64(std::uint64_t* value) {
  return PackTo(GetSigned64(), value);
}

std::uint64_t PackedGetHex64(std::uint64_t* value) __asm__("cotter_PackedGetHex64");
std::uint64_t PackedGetHex64(std::uint64_t* value) {
  return PackTo(GetHex64(), value);
}

std::uint64_t PackedParseUnsigned64(const char* text, std::uint32_t length,
                                    std::uint64_t* value) __asm__("cotter_PackedParseUnsigned64");
std::uint64_t PackedParseUnsigned64(const char* text, std::uint32_t length, std::uint64_t* value) {
  return PackTo(ParseUnsigned64(text, length), value);
}

std::uint64_t PackedParseSigned64(const char* text, std::uint32_t length,
                                  std::uint64_t* value) __asm__("cotter_PackedParseSigned64");
std::uint64_t PackedParseSigned64(const char* text, std::uint32_t length, std::uint64_t* value) {
  return PackTo(ParseSigned64(text, length), value);
}
}
