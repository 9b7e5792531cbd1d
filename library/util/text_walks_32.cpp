// The walks in rounds of 32-byte vectors. This source alone is built for processors with
// 256-bit integer vectors (AVX2); its routines are called only where the processor has
// them, and everything it shares with other sources is inlined into them.
#include "library/util/text_rounds.hpp"
#include "library/util/text_walks.hpp"

namespace library::text_blocks {

// Every walk reads bytes past a text's terminator (text_rounds.hpp says why that is
// sound), and the sanitizer sees the reads as those of the routine they are inlined into.
using Walk32 = Rounds<Vectors<32>>;

template <>
__attribute__((no_sanitize("address"))) std::uint32_t Walk<32>::Length(std::uintptr_t start,
                                                                       std::uintptr_t from) {
  return Walk32::Length(start, from);
}

template <>
__attribute__((no_sanitize("address"))) void Walk<32>::Copy(const char* source, char* target,
                                                            std::uintptr_t from) {
  Walk32::Copy(source, target, from);
}

template <>
__attribute__((no_sanitize("address"))) Order Walk<32>::Compare(const char* first,
                                                                const char* second) {
  return Walk32::Compare(first, second);
}

template <>
__attribute__((no_sanitize("address"))) void Walk<32>::Capitalise(char* text) {
  Walk32::Capitalise(text);
}

}  // namespace library::text_blocks
