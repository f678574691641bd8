// The game's allocator, in a program that routes operator new through it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace burrow::platform
