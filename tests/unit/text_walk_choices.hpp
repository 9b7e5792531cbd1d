// Each way of walking a text that the library may choose when the program runs, forced
// by a test: the word of processor features is set as AskProcessorFeatures would set it
// on a processor with or without 256-bit vectors (on a 32-bit build, 128-bit ones), and
// under valgrind or not. Only the walks that this processor can run are offered.
#pragma once

#include <cstdint>
#include <vector>

#include "library/processor/processor_features.hpp"

struct WalkChoice {
  const char* name;
  std::uint32_t features;
};

inline std::vector<WalkChoice> WalkChoices() {
  using namespace cotter::processor;
  if (sizeof(void*) != 8) {
    // Words both under valgrind and without SSE2.
    std::vector<WalkChoice> choices = {{"words", FeaturesAsked}};
    if ((AskProcessorFeatures() & Sse2Usable) != 0) {
      choices.push_back({"vectors of 16 bytes", FeaturesAsked | Sse2Usable});
    }
    return choices;
  }
  std::vector<WalkChoice> choices = {{"block by block", FeaturesAsked | UnderValgrind},
                                     {"vectors of 16 bytes", FeaturesAsked}};
  if ((AskProcessorFeatures() & Avx2Usable) != 0) {
    choices.push_back({"vectors of 32 bytes", FeaturesAsked | Avx2Usable});
  }
  return choices;
}

// Sets the word for as long as it lives; then the library asks again.
class ForcedWalk {
 public:
  explicit ForcedWalk(const WalkChoice& choice) { ProcessorFeatures = choice.features; }
  ~ForcedWalk() { ProcessorFeatures = 0; }
  ForcedWalk(const ForcedWalk&) = delete;
  ForcedWalk& operator=(const ForcedWalk&) = delete;
};
