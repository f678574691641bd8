/*
 * Prints a run's frame profile as text, in a headless and a windowed form. Each form takes the
 * whole-frame summary, writes its own heading lines, and then passes the same profile to
 * PrintFrameBreakdown, which writes the phase table and the load line. The breakdown comes last
 * because it also flushes the stream.
 */
#include "app/BenchmarkReport.h"

namespace burrow::app {

using engine::FramePhase;
using engine::FrameProfile;

void PrintHeadlessBenchmark(const FrameProfile& profile, double simulatedSeconds, double realSeconds, std::FILE* out) {
  const FrameProfile::Summary total = profile.Total();
  // A run with no measured real time prints 0.0x instead of dividing by zero.
  std::fprintf(out, "benchmark: %zu frames, %.3f s simulated in %.3f s real: %.1fx real time\n", profile.FrameCount(),
               simulatedSeconds, realSeconds, realSeconds > 0.0 ? simulatedSeconds / realSeconds : 0.0);
  std::fprintf(out, "frame time (ms): min %.3f  mean %.3f  p50 %.3f  p95 %.3f  p99 %.3f  max %.3f\n", total.min,
               total.mean, total.p50, total.p95, total.p99, total.max);
  PrintFrameBreakdown(profile, out);
}

void PrintWindowedBenchmark(const FrameProfile& profile, int width, int height, int drawCalls, int instances,
                            int triangles, std::FILE* out) {
  const FrameProfile::Summary total = profile.Total();
  std::fprintf(out, "benchmark: %zu frames at %dx%d\n", profile.FrameCount(), width, height);
  std::fprintf(out, "frame time (ms): median %.3f  p99 %.3f  worst %.3f\n", total.p50, total.p99, total.max);
  std::fprintf(out, "draw calls: %d (%d mesh instances, %d triangles)\n", drawCalls, instances, triangles);
  PrintFrameBreakdown(profile, out);
}

void PrintFrameBreakdown(const FrameProfile& profile, std::FILE* out) {
  // Frame order; physics sits inside the fixed steps, so it is indented under them.
  constexpr FramePhase kRows[] = {FramePhase::Autopilot,   FramePhase::FixedSteps,  FramePhase::Physics,
                                  FramePhase::Input,       FramePhase::Updates,     FramePhase::Tweens,
                                  FramePhase::Sequences,   FramePhase::LateUpdates, FramePhase::RenderBuild,
                                  FramePhase::GlSubmit,    FramePhase::Destroys,    FramePhase::Swap};
  std::fprintf(out, "%-16s %9s %9s %9s\n", "phase (ms)", "mean", "p99", "worst");
  for (FramePhase phase : kRows) {
    const FrameProfile::Summary s = profile.Of(phase);
    // The worst time decides: a phase that took time in even one frame has a maximum above zero
    // and keeps its row.
    if (s.max <= 0.0) continue;
    const bool nested = phase == FramePhase::Physics;
    // Two spaces plus a 14-wide name fill the same 16 columns as an unindented name, so the
    // figures stay aligned. Physics time is already in the fixed steps' row, so summing the column
    // would count it twice.
    std::fprintf(out, "%s%-*s %9.4f %9.4f %9.3f\n", nested ? "  " : "", nested ? 14 : 16, engine::FramePhaseName(phase),
                 s.mean, s.p99, s.max);
  }
  // Loads stay out of the table and get their own line, which also says so when there were none.
  const FrameProfile::Summary loads = profile.Of(FramePhase::SceneLoads);
  if (loads.frames == 0) {
    std::fprintf(out, "level loads: none during the run\n");
  } else {
    std::fprintf(out, "level loads: %zu, mean %.3f ms, worst %.3f ms\n", loads.frames, loads.mean, loads.max);
  }
  std::fflush(out);
}

}  // namespace burrow::app
