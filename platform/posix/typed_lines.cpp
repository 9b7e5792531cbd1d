#include "platform/posix/typed_lines.hpp"

namespace cotter::platform::posix {
namespace {

constexpr std::uint8_t LineFeed = '\n';
constexpr std::uint8_t CarriageReturn = '\r';
constexpr std::uint8_t Tab = '\t';
constexpr std::uint8_t Delete = 0x7F;

// The end of a line shows as the cursor's going to the start of the next row.
constexpr TypedByte EndedLine{TypedByteKind::LineEnd, {'\r', '\n'}, 2};

bool IsControl(std::uint8_t byte) {
  return (byte < 0x20 && byte != Tab) || byte == Delete;
}

}  // namespace

LineRules LineRulesOf(const termios& settings) {
  return {settings.c_cc[VEOF], settings.c_cc[VERASE], (settings.c_iflag & IGNCR) != 0,
          (settings.c_lflag & ECHOCTL) != 0};
}

TypedByte TakeTypedByte(const LineRules& rules, std::uint8_t byte, std::uint32_t lineLength) {
  if (byte == LineFeed) {
    return EndedLine;
  }
  if (byte == CarriageReturn) {
    return rules.dropReturn ? TypedByte{TypedByteKind::Drop, {}, 0} : EndedLine;
  }
  // The keys that the line mode takes for itself count only where they are set, and a
  // key that has nothing to act on is taken and does nothing.
  if (rules.endOfFile != 0 && byte == rules.endOfFile) {
    return {lineLength == 0 ? TypedByteKind::InputEnd : TypedByteKind::Drop, {}, 0};
  }
  if (rules.erase != 0 && byte == rules.erase) {
    return lineLength > 0 ? TypedByte{TypedByteKind::EraseLast, {'\b', ' ', '\b'}, 3}
                          : TypedByte{TypedByteKind::Drop, {}, 0};
  }
  if (IsControl(byte) && rules.controlAsCaret) {
    return {TypedByteKind::Append, {'^', static_cast<char>(byte ^ 0x40)}, 2};
  }
  return {TypedByteKind::Append, {static_cast<char>(byte)}, 1};
}

}  // namespace cotter::platform::posix
