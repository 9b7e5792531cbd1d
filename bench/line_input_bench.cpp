// GetSigned over standard input redirected to a file of 100,000 lines against a
// scanf("%d") loop over the same file. Standard input is that file for both: a pass
// rewinds it and reads every line.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/pairs.hpp"
#include "library/library.hpp"

namespace {

constexpr int LineCount = 100000;

struct InputFile {
  bool ready;
  std::int64_t sum;  // of the values of all lines
};

// Signed values of every digit count, one to a line, on standard input from now on.
InputFile& Input() {
  static InputFile input = [] {
    std::FILE* file = std::tmpfile();
    std::int64_t sum = 0;
    std::uint32_t seed = 2024;
    for (int line = 0; line < LineCount; ++line) {
      seed = seed * 1664525u + 1013904223u;
      std::int32_t value = static_cast<std::int32_t>((seed >> 1) >> (seed % 31));
      value = line % 2 == 0 ? value : -value;
      std::fprintf(file, "%d\n", value);
      sum += value;
    }
    std::fflush(file);
    const bool ready = file != nullptr && ::dup2(fileno(file), 0) == 0;
    return InputFile{ready, sum};
  }();
  return input;
}

std::int64_t LibraryPass() {
  ::lseek(0, 0, SEEK_SET);
  std::int64_t sum = 0;
  for (int line = 0; line < LineCount; ++line) {
    sum += GetSigned().value;
  }
  return sum;
}

std::int64_t ScanfPass() {
  std::rewind(stdin);
  std::int64_t sum = 0;
  for (int line = 0; line < LineCount; ++line) {
    int value = 0;
    if (std::scanf("%d", &value) == 1) {
      sum += value;
    }
  }
  return sum;
}

template <std::int64_t (*Pass)()>
void Run(benchmark::State& state, int) {
  if (!Input().ready) {
    state.SkipWithError("no input file");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Pass());
  }
  state.SetItemsProcessed(state.iterations() * LineCount);
}

const bool Registered = [] {
  bench::RegisterSide("GetSigned", "100,000 lines", bench::LibrarySide, Run<LibraryPass>, 0);
  bench::RegisterSide("GetSigned", "100,000 lines", "scanf(\"%d\")", Run<ScanfPass>, 0);
  return true;
}();

const bool Checked = bench::RegisterCheck("line input", [] {
  if (!Input().ready) {
    return std::string("no input file");
  }
  const std::int64_t mine = LibraryPass();
  const std::int64_t theirs = ScanfPass();
  if (mine != Input().sum || theirs != Input().sum) {
    return "sums " + std::to_string(mine) + " and " + std::to_string(theirs) + " of " +
           std::to_string(Input().sum);
  }
  return std::string();
});

}  // namespace
