#pragma once
// The --benchmark report: the whole frame's times, then where they went phase by phase (mean, p99 and worst of
// each), then how long the scene loads during the run took.
#include <cstdint>
#include <cstdio>

#include "engine/core/FrameProfile.h"

namespace burrow::app {

// Headless: frames, simulated and real seconds, the factor against real time, then the frame-time line and
// the breakdown.
void PrintHeadlessBenchmark(const engine::FrameProfile& profile, double simulatedSeconds, double realSeconds,
                            std::FILE* out = stdout);
// Windowed: frames at the window size, the frame-time line, draw calls, then the breakdown.
void PrintWindowedBenchmark(const engine::FrameProfile& profile, int width, int height, int drawCalls,
                            int instances, int triangles, std::FILE* out = stdout);
// The phase rows and the scene-load line alone. Phases that never took time (drawing, headless) are left out.
void PrintFrameBreakdown(const engine::FrameProfile& profile, std::FILE* out = stdout);

}  // namespace burrow::app
