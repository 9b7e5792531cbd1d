// The walks in rounds of 16-byte vectors, which every 64-bit processor has.
#include "library/util/text_rounds.hpp"
#include "library/util/text_walks.hpp"

namespace library::text_blocks {

// Every walk reads bytes past a text's terminator (text_rounds.hpp says why that is
// sound), and the sanitizer sees the reads as those of the routine they are inlined into.
using Walk16 = Rounds<Vectors<16>>;

template <>
__attribute__((no_sanitize("address"))) std::uint32_t Walk<16>::Length(std::uintptr_t start,
                                                                       std::uintptr_t from) {
  return Walk16::Length(start, from);
}

template <>
__attribute__((no_sanitize("address"))) void Walk<16>::Copy(const char* source, char* target,
                                                            std::uintptr_t from) {
  Walk16::Copy(source, target, from);
}

template <>
__attribute__((no_sanitize("address"))) Order Walk<16>::Compare(const char* first,
                                                                const char* second) {
  return Walk16::Compare(first, second);
}

template <>
__attribute__((no_sanitize("address"))) void Walk<16>::Capitalise(char* text) {
  Walk16::Capitalise(text);
}

}  // namespace library::text_blocks
