// One frame of a scene of 1,000 behaviours with per-frame hooks.
#include <benchmark/benchmark.h>

#include "fixtures/BusyScene.h"

static void BM_FrameOfThousandBehaviours(benchmark::State& state) {
  burrow::engine::World world;
  burrow::fixtures::BuildBusyScene(world, 1000);
  for (int warmUp = 0; warmUp < 10; ++warmUp) world.RunFrame(1.f / 60.f);
  for (auto _ : state) world.RunFrame(1.f / 60.f);
  state.SetLabel("goal: at most 20 us per frame");
}
BENCHMARK(BM_FrameOfThousandBehaviours)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
