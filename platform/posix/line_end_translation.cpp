#include "platform/posix/line_end_translation.hpp"

namespace cotter::platform::posix {
namespace {

constexpr std::uint8_t CarriageReturn = '\r';
constexpr std::uint8_t LineFeed = '\n';

}  // namespace

bool TranslatesLineEnds(tcflag_t inputFlags) {
  return (inputFlags & (ICRNL | INLCR | IGNCR)) != 0;
}

std::uint8_t ByteAsTyped(tcflag_t inputFlags, std::uint8_t byte) {
  const bool returnKept = (inputFlags & IGNCR) == 0;
  // A typed CR arrives as LF under ICRNL, and as itself where it is neither dropped nor
  // changed; a typed LF arrives as CR under INLCR, and as itself otherwise.
  const bool returnGivesLineFeed = returnKept && (inputFlags & ICRNL) != 0;
  const bool returnGivesReturn = returnKept && (inputFlags & ICRNL) == 0;
  const bool lineFeedGivesReturn = (inputFlags & INLCR) != 0;
  if (byte == LineFeed && returnGivesLineFeed) {
    return CarriageReturn;
  }
  if (byte == CarriageReturn && lineFeedGivesReturn && !returnGivesReturn) {
    return LineFeed;
  }
  return byte;
}

}  // namespace cotter::platform::posix
