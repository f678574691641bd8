#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/BenchmarkReport.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace burrow::app {
namespace {

volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void RequestStop(int) { gStopRequested = 1; }

}  // namespace

int RunHeadless(GameFrame& frame, const Options& options) {
  using Clock = std::chrono::steady_clock;
  gStopRequested = 0;
  auto previousInt = std::signal(SIGINT, RequestStop);
  auto previousTerm = std::signal(SIGTERM, RequestStop);

  // Reserved up front so timing does not allocate during the run (an open-ended run grows in steps).
  engine::FrameProfile profile(!options.benchmark ? 0
                               : options.frames  ? static_cast<size_t>(std::min<uint64_t>(*options.frames, 1u << 24))
                                                 : size_t{1} << 16);
  if (options.benchmark) frame.World().SetFrameProfile(&profile);

  // The game's UTC clock follows simulated time, so run lengths and event times read as a person's would,
  // however fast the frames go.
  const engine::Clock::TimePoint simulationStart = engine::Clock::Now();
  uint64_t ran = 0;
  Clock::time_point start = Clock::now();
  while ((!options.frames || ran < *options.frames) && !gStopRequested && !frame.ReplayFinished() &&
         !frame.World().QuitRequested()) {
    engine::Clock::SetFixed(simulationStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                  std::chrono::duration<double>(static_cast<double>(ran) * kHeadlessFrameSeconds)));
    if (options.benchmark) profile.BeginFrame();
    frame.Run(kHeadlessFrameSeconds);
    ++ran;
    if (options.benchmark) profile.EndFrame();
  }
  double realSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  engine::Clock::UseSystem();

  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  engine::Log::Info("Ran " + std::to_string(ran) + " frames");
  if (options.benchmark) {
    frame.World().SetFrameProfile(nullptr);
    PrintHeadlessBenchmark(profile, static_cast<double>(ran) * kHeadlessFrameSeconds, realSeconds);
  }
  return 0;
}

}  // namespace burrow::app
