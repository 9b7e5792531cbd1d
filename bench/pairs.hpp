// What the benchmark files share: how a pair is named, and the checks that every pair
// does the same work on both sides before anything is timed.
//
// A benchmark is named routine/case/side: the side "library" is the library's routine,
// every other side a reference that does the same work with the standard library or
// the C library. The script divides the library's time by each reference's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace bench {

inline constexpr char LibrarySide[] = "library";

// Registers fn, given the state and argument, under routine/case/side.
template <typename Function, typename Argument>
void RegisterSide(const std::string& routine, const std::string& what, const std::string& side,
                  Function fn, Argument argument) {
  benchmark::RegisterBenchmark((routine + "/" + what + "/" + side).c_str(),
                               [fn, argument](benchmark::State& state) { fn(state, argument); });
}

// A check runs before the benchmarks and returns an empty text when both sides of its
// pairs agree, or what differs.
using Check = std::string (*)();
bool RegisterCheck(const char* name, Check check);
// Runs every check; false, with what differed on standard error, when any failed.
bool RunChecks();

// Lets the next read of memory see anything: what a side reads must be read afresh
// on every pass, since it could have changed.
template <typename Value>
inline void Opaque(Value& value) {
  benchmark::DoNotOptimize(value);
  benchmark::ClobberMemory();
}

}  // namespace bench
