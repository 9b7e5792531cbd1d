// ClearScreen on a 120 x 9001 buffer of the simulated console: the platform calls of
// one clear, counted from the simulation's record, and the time per cell, which is
// mostly the simulation's own (it records every call with its bytes).
#include <string>

#include "bench/pairs.hpp"
#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"

namespace {

constexpr int Columns = 120;
constexpr int Rows = 9001;

using platform::simulated::Operation;

// Run and the check both read this tally as the calls of a single clear, which holds only if the
// record was emptied just before that clear.
struct CallCount {
  std::size_t characters = 0;
  std::size_t attributes = 0;
  std::size_t cursorMoves = 0;
  std::size_t others = 0;
  std::int64_t longestRun = 0;
};

// Walks the record without emptying it, so a caller that counts again must call ForgetCalls first
// or the earlier calls are counted twice.
CallCount CountCalls() {
  CallCount count;
  for (const platform::simulated::Call& call : platform::simulated::Calls()) {
    switch (call.operation) {
      case Operation::WriteConsoleOutputCharacterA:
        ++count.characters;
        break;
      case Operation::WriteConsoleOutputAttribute:
        ++count.attributes;
        break;
      case Operation::SetConsoleCursorPosition:
        ++count.cursorMoves;
        break;
      default:
        ++count.others;
        break;
    }
    if (call.operation == Operation::WriteConsoleOutputCharacterA ||
        call.operation == Operation::WriteConsoleOutputAttribute) {
      // Only the two write operations reach this maximum, since numbers[0] is read here as a run's
      // length in cells: 120 for a whole row.
      count.longestRun = call.numbers[0] > count.longestRun ? call.numbers[0] : count.longestRun;
    }
  }
  return count;
}

// The fill with 'x' lets the check tell a cleared row from an untouched one. ForgetCalls comes
// last so that no call made while setting up is counted.
void Prepare() {
  platform::simulated::Reset();
  platform::simulated::SetBufferSize(Columns, Rows, 25);
  platform::simulated::FillScreen('x', 0x1E);
  platform::simulated::ForgetCalls();
}

void Run(benchmark::State& state, int) {
  Prepare();
  CallCount count;
  for (auto _ : state) {
    ClearScreen();
    // Counting and emptying the record stay off the clock. Emptying it on each pass also keeps it
    // from growing with the iterations.
    state.PauseTiming();
    count = CountCalls();
    platform::simulated::ForgetCalls();
    state.ResumeTiming();
  }
  // An item is one cell, so each iteration adds 120 * 9001 = 1,080,120 items.
  state.SetItemsProcessed(state.iterations() * Columns * Rows);
  // Each pass overwrites count, so these counters show the last clear and not a sum over the
  // iterations.
  state.counters["character_writes"] = static_cast<double>(count.characters);
  state.counters["attribute_writes"] = static_cast<double>(count.attributes);
  state.counters["cursor_moves"] = static_cast<double>(count.cursorMoves);
  state.counters["other_calls"] = static_cast<double>(count.others);
  state.counters["longest_run"] = static_cast<double>(count.longestRun);
}

// Initializing this constant runs the lambda, which registers the benchmark before main starts.
const bool Registered = [] {
  bench::RegisterSide("ClearScreen", "120 x 9001, simulated console", bench::LibrarySide, Run, 0);
  return true;
}();

// One clear makes 2 x 9001 writes of 120 cells and one cursor move, and blanks every cell.
const bool Checked = bench::RegisterCheck("clear screen", [] {
  Prepare();
  ClearScreen();
  const CallCount count = CountCalls();
  if (count.characters != Rows || count.attributes != Rows || count.cursorMoves != 1 ||
      count.longestRun != Columns) {
    return "calls " + std::to_string(count.characters) + ", " + std::to_string(count.attributes) +
           ", " + std::to_string(count.cursorMoves);
  }
  for (int row = 0; row < Rows; ++row) {
    if (platform::simulated::RowText(row) != std::string(Columns, ' ')) {
      return "row " + std::to_string(row) + " is not blank";
    }
  }
  return std::string();
});

}  // namespace
