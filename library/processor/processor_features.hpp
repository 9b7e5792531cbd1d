// What the processor and the system around it offer the library, asked once, at the first
// call that needs to know, and kept in one word for every caller, C++ and assembly alike.
#pragma once

#include <cstdint>

#include "library/processor/processor_features.inc"

// Under symbols of the library's own, so that a program may use these names; hidden, as
// library/text/text_walks.hpp says why.
#pragma GCC visibility push(hidden)
extern "C" {
// 0 at load; once the questions were asked, FeaturesAsked and the bits of what was found.
extern std::uint32_t ProcessorFeatures __asm__("cotter_ProcessorFeatures");

// Asks the processor and whether the program runs under valgrind, stores the answer in
// ProcessorFeatures and returns it. Changes nothing that a C routine may not change.
std::uint32_t AskProcessorFeatures() __asm__("cotter_AskProcessorFeatures");
}
#pragma GCC visibility pop

namespace cotter::processor {

// 256-bit integer vector instructions, with their register state enabled by the system.
inline constexpr std::uint32_t Avx2Usable = PROCESSOR_AVX2_USABLE;
// XSAVE with the x87, SSE and AVX state all enabled: a save with mask 7 keeps them all.
inline constexpr std::uint32_t XsaveAvxUsable = PROCESSOR_XSAVE_AVX_USABLE;
// FXSAVE and FXRSTOR.
inline constexpr std::uint32_t FxsrUsable = PROCESSOR_FXSR_USABLE;
// 128-bit integer vector instructions: every 64-bit processor has them, a 32-bit one may
// not.
inline constexpr std::uint32_t Sse2Usable = PROCESSOR_SSE2_USABLE;
// The program runs on valgrind's simulated processor, whose memcheck reports every load
// that takes no byte of a heap block.
inline constexpr std::uint32_t UnderValgrind = PROCESSOR_UNDER_VALGRIND;
inline constexpr std::uint32_t FeaturesAsked = PROCESSOR_FEATURES_ASKED;

// The word, asked for first if nobody has asked yet.
inline std::uint32_t Features() {
  const std::uint32_t word = ProcessorFeatures;
  return (word & FeaturesAsked) != 0 ? word : AskProcessorFeatures();
}

}  // namespace cotter::processor
