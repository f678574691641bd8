#pragma once
// Prints as usual and keeps each benchmark's least disturbed run for the SUMMARY lines: with repetitions the
// machine may be busy with other work for some of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class BestRunReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [it, added] = bestSeconds_.emplace(run.benchmark_name(), seconds);
      if (!added) it->second = std::min(it->second, seconds);
      for (const auto& [name, counter] : run.counters) counters_[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of the benchmark's fastest run; negative when it did not run.
  double BestSeconds(const std::string& benchmark) const {
    auto it = bestSeconds_.find(benchmark);
    return it == bestSeconds_.end() ? -1.0 : it->second;
  }
  // The counter as the last run that set it left it; negative when none did.
  double Counter(const std::string& name) const {
    auto it = counters_.find(name);
    return it == counters_.end() ? -1.0 : it->second;
  }

 private:
  std::map<std::string, double> bestSeconds_;
  std::map<std::string, double> counters_;
};

// Runs the benchmarks the command line picks; false on an argument it does not know.
inline bool RunBenchmarks(int argc, char** argv, BestRunReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}
