// The one place where the library asks what the processor offers: its answer against the
// compiler's own account of the processor, and the registers it leaves to its caller.
#include <gtest/gtest.h>

#include <cstdint>

#include "library/processor/processor_features.hpp"

extern "C" std::uintptr_t ChangedByAskProcessorFeatures();

namespace {

using namespace cotter::processor;

TEST(ProcessorFeatures, AskingStoresTheAnswerAndMarksItAsked) {
  const std::uint32_t answer = AskProcessorFeatures();
  EXPECT_NE(answer & FeaturesAsked, 0u);
  EXPECT_EQ(ProcessorFeatures, answer);
  EXPECT_EQ(Features(), answer);
  EXPECT_EQ(AskProcessorFeatures(), answer);
}

// The compiler's run-time check of the processor asks the same questions its own way.
TEST(ProcessorFeatures, AgreesWithTheCompilersAccount) {
  __builtin_cpu_init();
  const std::uint32_t answer = AskProcessorFeatures();
  EXPECT_EQ((answer & Avx2Usable) != 0, __builtin_cpu_supports("avx2") != 0);
  // AVX is usable exactly where the system has enabled its state for XSAVE.
  EXPECT_EQ((answer & XsaveAvxUsable) != 0, __builtin_cpu_supports("avx") != 0);
  // Every processor with SSE2, which both 64-bit and today's 32-bit machines have, has
  // FXSAVE.
  EXPECT_EQ((answer & FxsrUsable) != 0, __builtin_cpu_supports("sse2") != 0);
  EXPECT_EQ((answer & Sse2Usable) != 0, __builtin_cpu_supports("sse2") != 0);
}

// CPUID writes EBX, which a C routine must keep.
TEST(ProcessorFeatures, KeepsTheRegistersThatItsCallerKeeps) {
  EXPECT_EQ(ChangedByAskProcessorFeatures(), 0u);
}

}  // namespace
