#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace burrow::app {
namespace {

volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void RequestStop(int) { gStopRequested = 1; }

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  auto index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

void PrintBenchmark(uint64_t frames, double realSeconds, std::vector<double> frameMs) {
  double simulated = static_cast<double>(frames) * kHeadlessFrameSeconds;
  std::sort(frameMs.begin(), frameMs.end());
  double mean = frameMs.empty() ? 0.0 : std::accumulate(frameMs.begin(), frameMs.end(), 0.0) / frameMs.size();
  std::printf("benchmark: %llu frames, %.3f s simulated in %.3f s real: %.1fx real time\n",
              static_cast<unsigned long long>(frames), simulated, realSeconds,
              realSeconds > 0.0 ? simulated / realSeconds : 0.0);
  std::printf("frame time (ms): min %.3f  mean %.3f  p50 %.3f  p95 %.3f  p99 %.3f  max %.3f\n",
              frameMs.empty() ? 0.0 : frameMs.front(), mean, Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
              Percentile(frameMs, 0.99), frameMs.empty() ? 0.0 : frameMs.back());
  std::fflush(stdout);
}

}  // namespace

int RunHeadless(GameFrame& frame, const Options& options) {
  using Clock = std::chrono::steady_clock;
  gStopRequested = 0;
  auto previousInt = std::signal(SIGINT, RequestStop);
  auto previousTerm = std::signal(SIGTERM, RequestStop);

  std::vector<double> frameMs;
  // Reserved up front so timing does not allocate during the run (an open-ended run grows in steps).
  if (options.benchmark) frameMs.reserve(options.frames ? static_cast<size_t>(std::min<uint64_t>(*options.frames, 1u << 24)) : 1u << 16);

  // The game's UTC clock follows simulated time, so run lengths and event times read as a person's would,
  // however fast the frames go.
  const engine::Clock::TimePoint simulationStart = engine::Clock::Now();
  uint64_t ran = 0;
  Clock::time_point start = Clock::now();
  while ((!options.frames || ran < *options.frames) && !gStopRequested && !frame.ReplayFinished() &&
         !frame.World().QuitRequested()) {
    engine::Clock::SetFixed(simulationStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                  std::chrono::duration<double>(static_cast<double>(ran) * kHeadlessFrameSeconds)));
    Clock::time_point frameStart = options.benchmark ? Clock::now() : Clock::time_point{};
    frame.Run(kHeadlessFrameSeconds);
    ++ran;
    if (options.benchmark)
      frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
  }
  double realSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  engine::Clock::UseSystem();

  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  engine::Log::Info("Ran " + std::to_string(ran) + " frames");
  if (options.benchmark) PrintBenchmark(ran, realSeconds, std::move(frameMs));
  return 0;
}

}  // namespace burrow::app
