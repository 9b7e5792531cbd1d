// Ordering, copying, trimming and capitalising texts in the caller's memory. The
// bytes of a text are unsigned: 200 orders after 65, and no byte from 128 up is a
// letter.
#include "library/library.hpp"

namespace {

const std::uint8_t* BytesOf(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

}  // namespace

// The walk ends at the first difference or where both texts end together, so it never
// passes the terminator of either: a terminator against a byte is a difference.
Order TextCompare(const char* first, const char* second) {
  const std::uint8_t* a = BytesOf(first);
  const std::uint8_t* b = BytesOf(second);
  for (; *a == *b; ++a, ++b) {
    if (*a == 0) {
      return Order::Equal;
    }
  }
  return *a < *b ? Order::Less : Order::Greater;
}

// The count is fixed before the first byte is copied: no byte of the target past the
// copied terminator is touched.
void TextCopy(const char* source, char* target) {
  const std::uint32_t count = TextLength(source) + 1;
  for (std::uint32_t index = 0; index < count; ++index) {
    target[index] = source[index];
  }
}

// One byte is written, the terminator, unless the text is empty.
void TextTrimTrailing(char* text, std::uint8_t character) {
  std::uint32_t length = TextLength(text);
  if (length == 0) {
    return;
  }
  while (length > 0 && static_cast<std::uint8_t>(text[length - 1]) == character) {
    --length;
  }
  text[length] = 0;
}

// Only the lower-case letters are written.
void TextToUpper(char* text) {
  constexpr std::uint8_t CaseBit = 0x20;
  for (char* place = text; *place != 0; ++place) {
    const auto byte = static_cast<std::uint8_t>(*place);
    if (byte >= 'a' && byte <= 'z') {
      *place = static_cast<char>(byte & ~CaseBit);
    }
  }
}
