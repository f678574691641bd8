#pragma once
// The headless run: frames of exactly 1/60 s, as fast as the CPU allows, for tests, bots and benchmarks.
#include "app/GameFrame.h"
#include "app/Options.h"

namespace burrow::app {

inline constexpr float kHeadlessFrameSeconds = 1.f / 60.f;

// Runs options.frames frames (without a count: until SIGINT or SIGTERM), or until the game asks to quit
// (World::RequestQuit, after that frame); logs "Ran N frames" and, with
// options.benchmark, prints to stdout how many times faster than real time the run went and its frame times.
// Returns the exit status.
int RunHeadless(GameFrame& frame, const Options& options);

}  // namespace burrow::app
