// The timing harness of benchmark/benchmark.h.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/benchmark.h"

namespace benchmark {
namespace {

struct Benchmark {
  std::string name;
  std::function<void(State&)> run;
  // Filled by RunSpecifiedBenchmarks in whatever order the runs come; the median needs no order.
  std::vector<double> times;  // nanoseconds an iteration, one for each repetition
};

// A static inside the function is built on the first call, so benchmarks may register from the
// initializers of other files, whichever of those runs first.
std::vector<Benchmark>& Benchmarks() {
  static std::vector<Benchmark> benchmarks;
  return benchmarks;
}

// Initialize fills Chosen; Repetition and RunSpecifiedBenchmarks read it, so the options must be
// parsed before anything runs. The default filter matches any name that is not empty.
struct Options {
  std::string filter = ".";
  bool list = false;
  int repetitions = 1;
  double minTime = 0.5;
  bool interleave = false;
  bool json = false;
} Chosen;

// The value of --name=value, or nullptr where the argument is another.
const char* ValueOf(const char* argument, const char* name) {
  const std::size_t length = std::strlen(name);
  // The '=' must follow the name at once, so a longer option with the same beginning does not
  // match, nor does the bare name without a value.
  if (std::strncmp(argument, name, length) == 0 && argument[length] == '=') {
    return argument + length + 1;
  }
  return nullptr;
}

// One repetition: the iterations that take the minimum time, each run with ten times the
// iterations of the one before or as many as the last time foretells, at most.
double Repetition(Benchmark& benchmark) {
  using Clock = std::chrono::steady_clock;
  std::uint64_t iterations = 1;
  for (;;) {
    State state(iterations);
    // The whole call is timed, so work that a benchmark does outside its loop counts too, spread
    // over the iterations.
    const Clock::time_point start = Clock::now();
    benchmark.run(state);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The second condition ends the search for a body so short that the minimum time is not
    // reached even with a billion iterations.
    if (seconds >= Chosen.minTime || iterations >= 1000000000) {
      return seconds * 1e9 / static_cast<double>(iterations);
    }
    // The factor 1.4 aims past the minimum, so that the next run is likely to be the last. With a
    // minimum of 0.5 s, 1000 iterations in 0.2 s foretell 3500, which is taken; in 0.001 s they
    // foretell 700,000, which is held to 10,000.
    const double foretold = seconds > 0 ? Chosen.minTime * 1.4 / seconds * iterations : 1e10;
    const double most = 10.0 * static_cast<double>(iterations);
    // At least one iteration more, or the loop could stand still: a single iteration of 0.4 s
    // foretells 1.75, which the cast would cut back to 1.
    iterations = static_cast<std::uint64_t>(std::max(std::min(foretold, most), iterations + 1.0));
  }
}

// Takes a copy, so sorting leaves the caller's times in their order. The values must not be empty.
// 3, 1, 2 give 2; 4, 1, 2, 3 give 2.5, the mean of the middle two.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

// The pointer returned is the same for all benchmarks and identifies none of them.
Registered* RegisterBenchmark(const char* name, std::function<void(State&)> run) {
  Benchmarks().push_back({name, std::move(run), {}});
  static Registered registered;
  return &registered;
}

// Takes the options it knows out of argv and moves the others down behind argv[0], so that
// ReportUnrecognizedArguments, called afterwards, finds just those. A known option and then
// --other leave argc at 2 with --other in argv[1].
void Initialize(int* argc, char** argv) {
  int kept = 1;
  for (int index = 1; index < *argc; ++index) {
    const char* argument = argv[index];
    if (const char* value = ValueOf(argument, "--benchmark_filter")) {
      Chosen.filter = value;
    } else if (const char* value = ValueOf(argument, "--benchmark_list_tests")) {
      Chosen.list = std::strcmp(value, "true") == 0;
    } else if (const char* value = ValueOf(argument, "--benchmark_repetitions")) {
      // atoi gives 0 for text that is no number; the floor of 1 also gives Median at least one
      // time to work on.
      Chosen.repetitions = std::max(1, std::atoi(value));
    } else if (const char* value = ValueOf(argument, "--benchmark_min_time")) {
      Chosen.minTime = std::atof(value);
    } else if (const char* value = ValueOf(argument, "--benchmark_enable_random_interleaving")) {
      Chosen.interleave = std::strcmp(value, "true") == 0;
    } else if (ValueOf(argument, "--benchmark_report_aggregates_only") != nullptr) {
      // Only the medians are reported in any case.
    } else if (const char* value = ValueOf(argument, "--benchmark_format")) {
      Chosen.json = std::strcmp(value, "json") == 0;
    } else {
      argv[kept++] = argv[index];
    }
  }
  *argc = kept;
}

bool ReportUnrecognizedArguments(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    std::fprintf(stderr, "%s: unrecognized argument '%s'\n", argv[0], argv[index]);
  }
  return argc > 1;
}

void RunSpecifiedBenchmarks() {
  const std::regex filter(Chosen.filter);
  std::vector<Benchmark*> chosen;
  for (Benchmark& benchmark : Benchmarks()) {
    // A search, not a full match: the expression may match any part of the name.
    if (std::regex_search(benchmark.name, filter)) {
      chosen.push_back(&benchmark);
    }
  }
  if (Chosen.list) {
    for (const Benchmark* benchmark : chosen) {
      std::printf("%s\n", benchmark->name.c_str());
    }
    return;
  }
  // The list holds a pointer to a benchmark once for each repetition, so shuffling it mixes the
  // runs while each time still lands with its own benchmark.
  std::vector<Benchmark*> runs;
  for (int repetition = 0; repetition < Chosen.repetitions; ++repetition) {
    runs.insert(runs.end(), chosen.begin(), chosen.end());
  }
  if (Chosen.interleave) {
    // The seed is fixed, so the same library shuffles the same list into the same order on each
    // run.
    std::mt19937 shuffler(20250101);
    std::shuffle(runs.begin(), runs.end(), shuffler);
  }
  for (Benchmark* benchmark : runs) {
    benchmark->times.push_back(Repetition(*benchmark));
  }
  if (Chosen.json) {
    std::printf("{\n  \"benchmarks\": [\n");
  }
  // Results follow the order of registration, not the order of the runs.
  for (std::size_t index = 0; index < chosen.size(); ++index) {
    const Benchmark& benchmark = *chosen[index];
    const double median = Median(benchmark.times);
    if (Chosen.json) {
      std::printf(
          "    {\"name\": \"%s_median\", \"run_name\": \"%s\", \"run_type\": \"aggregate\", "
          "\"aggregate_name\": \"median\", \"repetitions\": %d, \"real_time\": %.6f, "
          "\"time_unit\": \"ns\"}%s\n",
          benchmark.name.c_str(), benchmark.name.c_str(), Chosen.repetitions, median,
          index + 1 < chosen.size() ? "," : "");
    } else {
      std::printf("%-60s %12.2f ns\n", benchmark.name.c_str(), median);
    }
  }
  if (Chosen.json) {
    std::printf("  ]\n}\n");
  }
}

void Shutdown() {}

}  // namespace benchmark
