// A small timing harness for the builds that have no Google Benchmark (windows-x86): the
// part of its interface that the text and parsing benchmarks use, measured the same way.
// Each benchmark runs as many iterations as take the minimum time, doubling up to ten
// times from a single one as Google Benchmark does; the repetitions of all benchmarks run
// in a shuffled order when asked; the output is Google Benchmark's JSON with the median of
// each benchmark's repetitions, which is what bench/run-benchmarks reads. Its options:
//   --benchmark_filter=REGEX --benchmark_list_tests=true --benchmark_repetitions=N
//   --benchmark_min_time=SECONDS --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true --benchmark_format=json
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace benchmark {

class State {
 public:
  explicit State(std::uint64_t iterations) : iterations_(iterations) {}

  // for (auto _ : state) runs the body iterations() times.
  // Of a type that needs no use: the loop variable of a benchmark is never read.
  struct __attribute__((unused)) Value {};
  class Iterator {
   public:
    explicit Iterator(std::uint64_t left) : left_(left) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      --left_;
      return *this;
    }
    bool operator!=(const Iterator&) const { return left_ != 0; }

   private:
    std::uint64_t left_;
  };
  Iterator begin() { return Iterator(iterations_); }
  Iterator end() { return Iterator(0); }

  std::uint64_t iterations() const { return iterations_; }
  void SetBytesProcessed(std::int64_t) {}

 private:
  std::uint64_t iterations_;
};

template <typename Value>
inline void DoNotOptimize(Value& value) {
  asm volatile("" : "+m,r"(value) : : "memory");
}
template <typename Value>
inline void DoNotOptimize(const Value& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}
inline void ClobberMemory() {
  asm volatile("" : : : "memory");
}

struct Registered {};
Registered* RegisterBenchmark(const char* name, std::function<void(State&)> run);

void Initialize(int* argc, char** argv);
bool ReportUnrecognizedArguments(int argc, char** argv);
void RunSpecifiedBenchmarks();
void Shutdown();

}  // namespace benchmark
