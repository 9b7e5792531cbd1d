// NextRandom against std::minstd_rand: one draw after another, each depending on the
// state that the one before left.
#include <random>

#include "bench/pairs.hpp"
#include "library/library.hpp"

namespace {

struct Library {
  static void Run(benchmark::State& state, int) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(NextRandom());
    }
  }
};

struct MinimalStandard {
  static void Run(benchmark::State& state, int) {
    std::minstd_rand engine;
    for (auto _ : state) {
      benchmark::DoNotOptimize(engine());
    }
  }
};

const bool Registered = [] {
  bench::RegisterSide("NextRandom", "draw", bench::LibrarySide, Library::Run, 0);
  bench::RegisterSide("NextRandom", "draw", "std::minstd_rand", MinimalStandard::Run, 0);
  return true;
}();

}  // namespace
