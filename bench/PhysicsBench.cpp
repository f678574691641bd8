// Fixed-step cost of a track-like scene: 1,000 static trigger boxes and one sphere moved every step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace burrow::engine;

void BM_PhysicsStepThousandTriggers(benchmark::State& state) {
  World world;
  // Ten lanes of boxes, two metres apart along the track.
  for (int i = 0; i < 1000; ++i) {
    GameObject& box = world.CreateObject("Box");
    box.GetTransform().SetPosition(Vec3(static_cast<float>(i % 10) - 4.5f, 0.f, 2.f * static_cast<float>(i / 10)));
    auto* collider = box.AddComponent<BoxCollider>();
    collider->SetIsTrigger(true);
    collider->SetSize(Vec3(0.6f));
  }
  GameObject& head = world.CreateObject("Head");
  head.AddComponent<SphereCollider>()->SetRadius(0.55f);
  PhysicsWorld& physics = PhysicsWorld::Of(world);
  const float step = world.FixedDeltaTime();
  physics.PhysicsStep(step);

  float z = 0.f;
  size_t touching = 0;
  for (auto _ : state) {
    z += 0.15f;  // 7.5 m/s
    if (z > 200.f) z = 0.f;
    head.GetTransform().SetPosition(Vec3(std::sin(z) * 3.f, 0.f, z));
    physics.PhysicsStep(step);
    touching += physics.TouchingPairCount();
  }
  state.counters["touching"] = benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepThousandTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
