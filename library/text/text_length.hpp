// The length of a text as the output routines measure it.
#pragma once

#include <cstdint>

namespace cotter {

// TextLength's result, block by block (text_blocks.hpp) and never in the walks in
// vectors: a text that is written goes to a console, file or pipe write that costs far
// more than its measuring, and a program that only writes (shown-value) then takes
// neither those walks nor the question to the processor that chooses them, which would
// make its image a kilobyte larger.
std::uint32_t OutputTextLength(const char* text);

}  // namespace cotter
