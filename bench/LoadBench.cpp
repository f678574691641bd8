// A level's load as the game does it between two runs: the scene file read, parsed, decoded and built into a
// world (templates already cached by the first load), its memory on the system heap. Tearing the world down is
// not timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/data/ProblemList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "game/GameTypes.h"
#include "platform/MemoryPool.h"

namespace {

using namespace burrow;

void LoadLevel(benchmark::State& state, const std::string& name) {
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  engine::Resources::SetAssetsFolder(BURROW_DEFAULT_ASSETS);
  size_t objects = 0;
  for (auto _ : state) {
    auto world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene(name);
    engine::ProblemList problems;
    platform::MemoryPool::EnterSystemHeap();
    const bool built = engine::SceneLoader::BuildScene(*world, scene, name, problems);
    platform::MemoryPool::LeaveSystemHeap();
    if (!built) {
      state.SkipWithError(problems.Empty() ? "the level did not load" : problems.Lines().front().c_str());
      break;
    }
    state.PauseTiming();
    objects = world->LiveObjectCount();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}

}  // namespace

BENCHMARK_CAPTURE(LoadLevel, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLevel, Level20, std::string("Level20"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLevel, Base, std::string("Base"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
