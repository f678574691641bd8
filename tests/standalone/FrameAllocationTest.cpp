// Steady-state frames must not touch the heap. Counts both operator new and malloc (the latter through
// the sanitizer's allocator hooks under AddressSanitizer, or by wrapping glibc's malloc otherwise).
#include <gtest/gtest.h>

// Our operator new is malloc underneath, so free in operator delete is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "fixtures/BusyScene.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gMallocs{0};
std::atomic<uint64_t> gNews{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Declared here: gcc ships the sanitizer runtime but not always its headers.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void CountMalloc(const volatile void*, size_t) {
  if (gCounting) ++gMallocs;
}
void IgnoreFree(const volatile void*) {}
const bool gHooksInstalled = [] {
  __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
  return true;
}();
}  // namespace
#else
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* malloc(size_t size) {
  if (gCounting) ++gMallocs;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  if (gCounting) ++gMallocs;
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  if (gCounting) ++gMallocs;
  return __libc_realloc(pointer, size);
}
}
#endif

void* operator new(size_t size) {
  if (gCounting) ++gNews;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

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
    void* raw = std::malloc(32);
    auto* boxed = new int(5);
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
