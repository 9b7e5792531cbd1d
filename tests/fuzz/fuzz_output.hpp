// What the fuzz targets of routines that write share: what one input's call wrote.
#pragma once

#include <cstddef>
#include <string>

#include "library/internal.hpp"
#include "platform/simulated/simulated.hpp"

// What one input's call writes to standard output, once the output held is written
// out. Standard output is a file of the simulated process, so that the console's screen
// is not drawn for every input (the library writes the same bytes either way); the
// process is reset only once the file has grown large, since a reset builds a whole
// screen.
class OutputOfOneInput {
 public:
  OutputOfOneInput() {
    // What is held goes out, without fetching the console before its stream is chosen.
    FlushHeldOutput();
    if (platform::simulated::StandardOutput() != platform::simulated::Stream::File ||
        platform::simulated::FileOutput().size() > MostKept) {
      platform::simulated::Reset();
      platform::simulated::SetStandardOutput(platform::simulated::Stream::File);
    }
    platform::simulated::ForgetCalls();
    start_ = platform::simulated::FileOutput().size();
  }
  std::string Text() const {
    FlushHeldOutput();
    return platform::simulated::FileOutput().substr(start_);
  }

 private:
  static constexpr std::size_t MostKept = 1 << 20;
  std::size_t start_ = 0;
};
