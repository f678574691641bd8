// The game's allocator, in a program that routes operator new through it.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <vector>

#include "platform/MemoryPool.h"

namespace burrow::platform {
namespace {

constexpr size_t kLargeBlock = 200 * 1024;  // in the largest class

TEST(MemoryPoolTest, ABlockLargerThanEverySpareRegionStillComesFromThePool) {
  ASSERT_TRUE(MemoryPool::InUse()) << "the test program must link the game's operator new";
  // Use up this thread's region until a large block no longer fits in what is left of it.
  std::vector<void*> blocks;
  while (MemoryPool::GetStats().regionBytesLeft >= 256 * 1024) blocks.push_back(MemoryPool::Allocate(kLargeBlock));
  // A reservation just over what is left sets aside a spare region of the shortfall: smaller than the block.
  MemoryPool::Reserve(MemoryPool::GetStats().regionBytesLeft + 64 * 1024);
  void* block = MemoryPool::Allocate(kLargeBlock);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5A, kLargeBlock);
  blocks.push_back(block);
  // The small spare still serves the blocks it can hold.
  void* small = MemoryPool::Allocate(48);
  ASSERT_NE(small, nullptr);
  std::memset(small, 0x5A, 48);
  MemoryPool::Release(small);
  for (void* b : blocks) MemoryPool::Release(b);
}

TEST(MemoryPoolTest, InsideASystemHeapScopeBlocksComeFromTheSystemHeap) {
  const uint64_t before = MemoryPool::GetStats().systemAllocations;
  void* pooled = MemoryPool::Allocate(64);
  EXPECT_EQ(MemoryPool::GetStats().systemAllocations, before);
  void* fromSystem = nullptr;
  {
    MemoryPool::SystemHeapScope scope;
    fromSystem = MemoryPool::Allocate(64);
    {
      MemoryPool::PoolScope cached;  // what outlives the load still comes from the pool
      void* cachedBlock = MemoryPool::Allocate(64);
      EXPECT_EQ(MemoryPool::GetStats().systemAllocations, before + 1);
      MemoryPool::Release(cachedBlock);
    }
  }
  EXPECT_EQ(MemoryPool::GetStats().systemAllocations, before + 1);
  MemoryPool::Release(fromSystem);
  MemoryPool::Release(pooled);
}

TEST(MemoryPoolTest, ARegionTakenWhileALevelIsLoadedDoesNotKeepTheLevelsMemoryOnceItIsFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#else
  ASSERT_TRUE(MemoryPool::InUse()) << "the test program must link the game's operator new";
  ::malloc_trim(0);
  const size_t before = ::mallinfo2().arena;
  std::vector<void*> level;
  {
    MemoryPool::SystemHeapScope loading;
    level.reserve(4000);
    for (int i = 0; i < 4000; ++i) level.push_back(MemoryPool::Allocate(1000));  // 4 MB on the system heap
    // As a level's load ends: room for its frames is topped up by a region of the small shortfall.
    MemoryPool::Reserve(MemoryPool::GetStats().regionBytesLeft + 16 * 1024);
  }
  for (void* block : level) MemoryPool::Release(block);
  std::vector<void*>().swap(level);
  ::malloc_trim(0);
  // The region must not be what the system heap ends with: its pages would stay above the freed level.
  EXPECT_LT(::mallinfo2().arena, before + 1024 * 1024);
#endif
}

}  // namespace
}  // namespace burrow::platform
