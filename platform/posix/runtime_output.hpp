// Standard output as the C library's stdout stream, which the library's output joins.
#pragma once

namespace cotter::platform::posix {

// Writes out what the stream holds, with async-signal-safe calls alone, for a signal
// that is about to end the process: nothing when the layer is in the middle of a call
// on the stream, whose bytes it cannot know whole then.
void WriteHeldRuntimeOutput();

}  // namespace cotter::platform::posix
