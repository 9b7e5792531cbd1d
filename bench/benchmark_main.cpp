// Checks that both sides of every pair do the same work, then runs the benchmarks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/pairs.hpp"

namespace bench {
namespace {

// A static inside the function is built on first use, so checks can be registered from the
// initializers of other files' globals, whichever runs first.
std::vector<std::pair<const char*, Check>>& Checks() {
  static std::vector<std::pair<const char*, Check>> checks;
  return checks;
}

}  // namespace

bool RegisterCheck(const char* name, Check check) {
  Checks().emplace_back(name, check);
  // The constant result lets a caller register by initializing a global.
  return true;
}

bool RunChecks() {
  bool agreed = true;
  for (const auto& [name, check] : Checks()) {
    const std::string difference = check();
    if (!difference.empty()) {
      std::fprintf(stderr, "%s: the two sides differ: %s\n", name, difference.c_str());
      // The loop goes on after a difference, so one run reports every check that failed.
      agreed = false;
    }
  }
  return agreed;
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  if (!bench::RunChecks()) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
