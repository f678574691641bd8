#pragma once
// The headless run: frames of exactly 1/60 s, as fast as the CPU allows, for tests, bots and benchmarks.
#include "app/Options.h"
#include "engine/core/World.h"

namespace burrow::app {

inline constexpr float kHeadlessFrameSeconds = 1.f / 60.f;

// Runs options.frames frames (without a count: until SIGINT or SIGTERM), logs "Ran N frames" and, with
// options.benchmark, prints the frame-time report to stdout. Returns the exit status.
int RunHeadless(engine::World& world, const Options& options);

}  // namespace burrow::app
