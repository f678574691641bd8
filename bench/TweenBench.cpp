// Tween update cost against tweeny, and heap allocations per tween start once the pool is warm.
// GCC sees the replaced operator new inlined as malloc and flags the matching free; the pair is correct.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <cstdint>  // tweeny's headers use the fixed-width types without including this
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

#include "BestRunReporter.h"

namespace {

std::atomic<uint64_t> gAllocations{0};

}  // namespace

// Counts every heap allocation of the program.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace burrow::engine;

constexpr int kTweens = 64000;
constexpr float kDuration = 60.f;  // long enough that no tween ends while measured
constexpr uint16_t kDurationMs = 60000;

void BM_OursFloatUpdate(benchmark::State& state) {
  World world;
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, kDuration);  // OutQuad by default
  }
  TweenManager& manager = Tweens::Manager();
  manager.FrameTweens(0.001f);  // first update reads the start values
  for (auto _ : state) {
    manager.FrameTweens(0.001f);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_update"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OursFloatUpdate)->Unit(benchmark::kMicrosecond);

void BM_TweenyFloatUpdate(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.f);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i)
    tweens.push_back(tweeny::from(0.f).to(1.f).during(kDurationMs).via(tweeny::easing::quadraticOut));
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(1);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_update"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenyFloatUpdate)->Unit(benchmark::kMicrosecond);

// Starts the tweens game code starts (moves with callbacks, getter/setter floats, punches) and kills them.
void BM_TweenStartAllocations(benchmark::State& state) {
  World world;
  Transform& t = world.CreateObject("target").GetTransform();
  float value = 0.f;
  int landed = 0;
  auto startSome = [&] {
    Tweens::Move(t, Vec3(1.f), 1.f)
        .SetEase(Ease::InOutCubic)
        .OnComplete([&landed, &value, &t] { landed += static_cast<int>(value) + t.ChildCount(); })
        .OnUpdate([&landed] { ++landed; });
    Tweens::To([&value] { return value; }, [&value](float x) { value = x; }, 1.f, 0.5f, TweenTarget::Key(&value))
        .SetLoops(2, LoopType::Yoyo)
        .SetPhase(TweenPhase::Late);
    Tweens::PunchScale(t, Vec3(0.2f), 0.7f, 10, 1.f).SetLoops(-1);
  };
  // Warm the pool: records, and the punch segment storage of the slots the loop will reuse.
  for (int i = 0; i < 64; ++i) startSome();
  Tweens::KillAll();
  for (int i = 0; i < 8; ++i) {
    startSome();
    Tweens::KillAll();
  }
  // Read inside the loop so the harness's own bookkeeping around it is not counted.
  uint64_t before = 0, after = 0, starts = 0;
  for (auto _ : state) {
    if (starts == 0) before = gAllocations.load(std::memory_order_relaxed);
    startSome();
    Tweens::KillAll();
    starts += 3;
    after = gAllocations.load(std::memory_order_relaxed);
  }
  uint64_t allocations = after - before;
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
  benchmark::DoNotOptimize(landed);
}
BENCHMARK(BM_TweenStartAllocations);

}  // namespace

int main(int argc, char** argv) {
  BestRunReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  double ours = reporter.BestSeconds("BM_OursFloatUpdate") / kTweens * 1e9;
  double theirs = reporter.BestSeconds("BM_TweenyFloatUpdate") / kTweens * 1e9;
  if (ours >= 0.0 && theirs >= 0.0) {
    std::printf("\nSUMMARY float tween update (%d tweens): ours %.2f ns, tweeny %.2f ns, ratio %.2f (goal: at most 5 ns, ratio at most 0.25)\n",
                kTweens, ours, theirs, ours / theirs);
  }
  if (double allocsPerStart = reporter.Counter("allocs_per_start"); allocsPerStart >= 0.0)
    std::printf("SUMMARY heap allocations per tween start after warm-up: %.3f (goal 0)\n", allocsPerStart);
  return 0;
}
