// ClearScreen on a 120 x 9001 buffer of the discarding console: the library's own cost
// per cell, with the writes of characters and attributes counted and dropped.
#include <string>

#include "bench/discarding_platform.hpp"
#include "bench/pairs.hpp"
#include "library/library.hpp"

namespace {

constexpr std::int16_t Columns = 120;
constexpr std::int16_t Rows = 9001;

void Run(benchmark::State& state, int) {
  platform::discarding::SetScreenSize(Columns, Rows);
  platform::discarding::ResetCellWrites();
  for (auto _ : state) {
    ClearScreen();
  }
  const auto clears = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * Columns * Rows);
  state.counters["writes"] = static_cast<double>(platform::discarding::CellWriteCalls()) / clears;
  state.counters["longest_run"] = platform::discarding::LongestCellRun();
}

const bool Registered = [] {
  bench::RegisterSide("ClearScreen", "120 x 9001, discarding console", bench::LibrarySide, Run, 0);
  return true;
}();

}  // namespace
