// Texts, single characters and line ends.
#include "library/internal.hpp"
#include "library/library.hpp"
#include "library/text/text_length.hpp"

namespace {

constexpr char LineEnd[] = "\r\n";

}  // namespace

void PutText(const char* text) {
  PutBytes(text, OutputTextLength(text));
}

void PutChar(std::uint8_t character) {
  ScratchBuffer[0] = static_cast<char>(character);
  // The count is fixed at 1 rather than measured by TextLength, which would give 0 for a zero
  // byte.
  PutBytes(ScratchBuffer, 1);
}

// The length is known: no text to measure.
void PutNewLine() {
  PutBytes(LineEnd, sizeof LineEnd - 1);
}
