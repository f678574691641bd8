// Fixed-step cost of a track-like scene: 1,000 static trigger boxes and one sphere moved every step, with
// its enter and exit callbacks counted so the step is known to do the trigger work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include "BestRunReporter.h"

namespace {

using namespace burrow::engine;

// Gives the moving sphere something to report to: the trigger callbacks only add to two totals, so
// they cost the step next to nothing, and the benchmark reads the totals back once its loop is
// over.
struct ContactCounter : Behaviour {
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
  int64_t enters = 0;
  int64_t exits = 0;
};

void BM_PhysicsStepThousandTriggers(benchmark::State& state) {
  World world;
  // Ten lanes of boxes, two metres apart along the track.
  for (int i = 0; i < 1000; ++i) {
    GameObject& box = world.CreateObject("Box");
    // Lanes run from x = -4.5 to 4.5 and rows from z = 0 to 198; box 237 stands at x = 2.5, z =
    // 46.
    box.GetTransform().SetPosition(Vec3(static_cast<float>(i % 10) - 4.5f, 0.f, 2.f * static_cast<float>(i / 10)));
    auto* collider = box.AddComponent<BoxCollider>();
    collider->SetIsTrigger(true);
    collider->SetSize(Vec3(0.6f));
  }
  GameObject& head = world.CreateObject("Head");
  head.AddComponent<SphereCollider>()->SetRadius(0.55f);
  auto* counter = head.AddComponent<ContactCounter>();
  PhysicsWorld& physics = PhysicsWorld::Of(world);
  const float step = world.FixedDeltaTime();
  // One step outside the timed loop, so the first step over a thousand new colliders is not
  // measured. The counter is not reset afterwards.
  physics.PhysicsStep(step);

  float z = 0.f;
  size_t touching = 0;
  for (auto _ : state) {
    z += 0.15f;  // 7.5 m/s
    // The last row stands at z = 198, so the sphere starts over just past it, after about 1,333
    // steps.
    if (z > 200.f) z = 0.f;
    // Weaves between x = -3 and 3, so the sphere crosses lanes instead of following one.
    head.GetTransform().SetPosition(Vec3(std::sin(z) * 3.f, 0.f, z));
    physics.PhysicsStep(step);
    touching += physics.TouchingPairCount();
  }
  // kAvgIterations divides the sum over all steps by the iteration count, giving pairs per step.
  state.counters["touching"] = benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
  state.counters["enters"] = benchmark::Counter(static_cast<double>(counter->enters), benchmark::Counter::kAvgIterations);
  state.counters["exits"] = benchmark::Counter(static_cast<double>(counter->exits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepThousandTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  BestRunReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // The name must match the registered function. A command-line filter that leaves the benchmark
  // out gives -1, and no summary is printed.
  if (double seconds = reporter.BestSeconds("BM_PhysicsStepThousandTriggers"); seconds >= 0.0)
    std::printf("\nSUMMARY fixed step, 1000 static trigger boxes and one moving sphere: %.2f us (goal <= 50)\n",
                seconds * 1e6);
  return 0;
}
