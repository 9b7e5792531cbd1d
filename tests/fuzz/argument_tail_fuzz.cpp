// GetArgumentTail on any command line and any destination size: the tail and the
// indicators that the rules give, and never a byte written past the destination or
// beyond the tail's terminator, nor read past the command line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "library/library.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

// The command line of this run, in a block of exactly its size.
char* CommandLine = nullptr;

constexpr char Untouched = '\xA5';

struct ExpectedTail {
  bool noTail;
  std::string tail;  // the whole tail, before any cut
};

// Where the program name ends: at the partner of the first quote, or at the first
// blank, whichever comes first; an open quote or a line without a blank has no tail.
ExpectedTail TailModel(const std::string& line) {
  for (std::size_t place = 0; place < line.size(); ++place) {
    if (line[place] == '"') {
      const std::size_t closing = line.find('"', place + 1);
      if (closing == std::string::npos) {
        return {true, ""};
      }
      const std::string tail = line.substr(closing + 1);
      return {tail.empty(), tail};
    }
    if (line[place] == ' ') {
      const std::string tail = line.substr(place + 1);
      return {tail.empty(), tail};
    }
  }
  return {true, ""};
}

}  // namespace

namespace cotter::platform {

char* GetCommandLineA() {
  return CommandLine;
}

}  // namespace cotter::platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool nearSize = input.ConsumeBool();
  const std::uint32_t rawSize = input.ConsumeIntegral<std::uint32_t>();
  const std::string line = UpToTerminator(input.ConsumeRemainingBytesAsString());
  // Sizes around the tail's own, often; any up to 8 KiB, sometimes.
  const std::uint32_t destinationSize =
      nearSize ? rawSize % static_cast<std::uint32_t>(line.size() + 3) : rawSize % 8192;

  const ExactText commandLine(line);
  CommandLine = commandLine.data();
  const std::unique_ptr<char[]> destination(new char[destinationSize]);
  std::memset(destination.get(), Untouched, destinationSize);

  const ArgumentTail result = GetArgumentTail(destination.get(), destinationSize);
  const ExpectedTail expected = TailModel(line);
  Require(result.noTail == expected.noTail, "the no-tail indicator");
  const std::size_t room = destinationSize == 0 ? 0 : destinationSize - 1;
  const std::size_t kept = expected.tail.size() < room ? expected.tail.size() : room;
  Require(result.truncated == (expected.tail.size() > room), "the truncated indicator");
  if (destinationSize == 0) {
    return 0;  // nothing written, which the sanitizer holds it to
  }
  Require(std::memcmp(destination.get(), expected.tail.data(), kept) == 0, "the tail's bytes");
  Require(destination[kept] == 0, "the terminator after the tail");
  for (std::size_t place = kept + 1; place < destinationSize; ++place) {
    Require(destination[place] == Untouched, "nothing written beyond the terminator");
  }
  return 0;
}
