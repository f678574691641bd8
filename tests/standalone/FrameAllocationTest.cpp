// Steady-state frames must not touch the heap. Counts both operator new and malloc (the latter through
// the sanitizer's allocator hooks under AddressSanitizer, or by wrapping glibc's malloc otherwise).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "fixtures/BusyScene.h"
#include "fixtures/CountingAllocator.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gMallocs{0};
std::atomic<uint64_t> gNews{0};
}  // namespace

void burrow::fixtures::OnMalloc() {
  if (gCounting) ++gMallocs;
}
void burrow::fixtures::OnNew() {
  if (gCounting) ++gNews;
}

namespace {

struct Counted {
  uint64_t mallocs = 0, news = 0;
};

template <class F>
Counted CountDuring(F&& work) {
  gMallocs = 0;
  gNews = 0;
  gCounting = true;
  work();
  gCounting = false;
  return {gMallocs.load(), gNews.load()};
}

TEST(FrameAllocationTest, TheCounterSeesMallocAndNew) {
  Counted counted = CountDuring([] {
    // Kept in volatile pointers: an optimiser may otherwise drop a paired allocation and release altogether.
    void* volatile raw = std::malloc(32);
    int* volatile boxed = new int(5);
    delete boxed;
    std::free(raw);
  });
  EXPECT_GE(counted.mallocs, 1u) << "malloc is counted";
  EXPECT_EQ(counted.news, 1u) << "operator new is counted";
}

TEST(FrameAllocationTest, SteadyStateFramesOfAThousandBehavioursAllocateNothing) {
  burrow::engine::World world;
  burrow::fixtures::BuildBusyScene(world, 1000);
  for (int warmUp = 0; warmUp < 10; ++warmUp) world.RunFrame(1.f / 60.f);
  auto before = burrow::fixtures::CountBusy(world);

  constexpr int kFrames = 120;
  Counted counted = CountDuring([&] {
    for (int frame = 0; frame < kFrames; ++frame) world.RunFrame(1.f / 60.f);
  });

  auto after = burrow::fixtures::CountBusy(world);
  EXPECT_EQ(counted.mallocs, 0u);
  EXPECT_EQ(counted.news, 0u);
  ASSERT_EQ(after.behaviours, 1000);
  EXPECT_EQ(after.updates - before.updates, 1000u * kFrames) << "every behaviour thought every frame";
  EXPECT_EQ(after.lateUpdates - before.lateUpdates, 1000u * kFrames);
  EXPECT_EQ(after.fixedUpdates - before.fixedUpdates, 1000u * 100u) << "2 s of game time is 100 fixed steps";
  EXPECT_EQ(after.starts, 1000u);
}

}  // namespace
