// Numbers read from a line: hexadecimal here, decimal through the parsers.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t LineSize = 80;

// The line of the last numeric read. The byte after the line's room is never
// written, so the buffer always holds a terminator.
constinit char LineBuffer[LineSize + 1]{};

// The value of each character from '0' (48) to 'F' (70), at its code less 48.
constexpr std::uint8_t NoHexValue = 0xFF;
constexpr std::uint8_t HexValueTable[23] = {
    0,          1,  2,          3,          4,          5,          6,          7,
    8,          9,  NoHexValue, NoHexValue, NoHexValue, NoHexValue, NoHexValue, NoHexValue,
    NoHexValue, 10, 11,         12,         13,         14,         15};

constinit std::uint32_t HexAccumulator = 0;
constinit std::uint8_t HexDigitValue = 0;
// The running value of GetHex64, as HexAccumulator is GetHex's.
constinit std::uint64_t Hex64Accumulator = 0;

bool IsBlank(char character) {
  return character == ' ' || character == '\t';
}

// A character outside the table counts as the table's own non-digits do.
std::uint8_t HexValueOf(std::uint8_t character) {
  if (character > 'F') {
    character &= 0xDF;  // 'a' to 'f' become 'A' to 'F'
  }
  const std::uint32_t index = std::uint32_t{character} - '0';
  return index < sizeof HexValueTable ? HexValueTable[index] : NoHexValue;
}

// The count characters of the line as hexadecimal digits after its blanks, modulo the
// width of the accumulator, which holds the running value.
template <typename Value>
Result<Value> ConvertHexLine(std::uint32_t count, Value& accumulator) {
  std::uint32_t at = 0;
  while (at < count && IsBlank(LineBuffer[at])) {
    ++at;
  }
  if (at == count) {
    return {0, true};  // an empty line, or only blanks
  }
  accumulator = 0;
  for (; at < count; ++at) {
    HexDigitValue = HexValueOf(static_cast<std::uint8_t>(LineBuffer[at]));
    accumulator = accumulator * 16 + HexDigitValue;
  }
  return {accumulator, false};
}

}  // namespace

// At the end of the input there is no number: 0 with the error set, and no message, so
// that a reading loop can stop.
Result<std::uint32_t> GetUnsigned() {
  const std::uint32_t count = GetLine(LineBuffer, LineSize);
  if (ConsoleState.inputEnded) {
    return {0, true};
  }
  return ParseUnsigned(LineBuffer, count);
}

Result<std::int32_t> GetSigned() {
  const std::uint32_t count = GetLine(LineBuffer, LineSize);
  if (ConsoleState.inputEnded) {
    return {0, true};
  }
  return ParseSigned(LineBuffer, count);
}

Result<std::uint32_t> GetHex() {
  const std::uint32_t count = GetLine(LineBuffer, LineSize);
  if (ConsoleState.inputEnded) {
    return {0, true};
  }
  return ConvertHexLine(count, HexAccumulator);
}

Result<std::uint64_t> GetUnsigned64() {
  const std::uint32_t count = GetLine(LineBuffer, LineSize);
  if (ConsoleState.inputEnded) {
    return {0, true};
  }
  return ParseUnsigned64(LineBuffer, count);
}

Result<std::int64_t> GetSigned64() {
  const std::uint32_t count = GetLine(LineBuffer, LineSize);
  if (ConsoleState.inputEnded) {
    return {0, true};
  }
  return ParseSigned64(LineBuffer, count);
}

Result<std::uint64_t> GetHex64() {
  const std::uint32_t count = GetLine(LineBuffer, LineSize);
  if (ConsoleState.inputEnded) {
    return {0, true};
  }
  return ConvertHexLine(count, Hex64Accumulator);
}
