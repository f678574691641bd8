#include "platform/MemoryPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Declared here: gcc ships the sanitizer runtime but not always its headers. Free blocks are poisoned, so a use
// after free inside the pool is caught as it would be on the system heap.
extern "C" void __asan_poison_memory_region(void const volatile* address, size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* address, size_t size);
#define BURROW_POISON(address, size) __asan_poison_memory_region((address), (size))
#define BURROW_UNPOISON(address, size) __asan_unpoison_memory_region((address), (size))
#else
#define BURROW_POISON(address, size) ((void)(address), (void)(size))
#define BURROW_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace burrow::platform::MemoryPool {
namespace {

// Every block starts with this; the user's memory follows it, 16-aligned.
struct Header {
  uint32_t magic;
  uint16_t sizeClass;  // kSystem: taken from the system heap on its own
  uint16_t unused;
  Header* next;  // while free: the next free block of the class
};
static_assert(sizeof(Header) == 16, "the header keeps blocks 16-aligned");

constexpr uint32_t kMagic = 0xB10CB10Cu;
constexpr uint16_t kSystem = 0xFFFF;

// Block sizes, header included: fine steps where most objects are, coarser above.
constexpr std::array<uint32_t, 40> kSizes = {
    32,    48,    64,    80,    96,    112,   128,   144,   160,    176,    192,    208,    224,  240,
    256,   288,   320,   384,   448,   512,   640,   768,   896,    1024,   1280,   1536,   1792, 2048,
    2560,  3072,  3584,  4096,  6144,  8192,  12288, 16384, 32768,  65536,  131072, 262144};
constexpr size_t kClassCount = kSizes.size();
constexpr size_t kRefillBytes = 16 * 1024;     // carved per empty class at a time (at least one block)
constexpr size_t kRegionBytes = 1024 * 1024;   // taken from the system heap when a thread's region runs out
constexpr size_t kMaxSpareRegions = 8;

struct Region {
  char* cursor = nullptr;
  char* end = nullptr;
  size_t Left() const { return static_cast<size_t>(end - cursor); }
};

// Each thread keeps its own lists and region: no locks. A block freed on another thread joins that thread's
// list, which is as good.
struct ThreadState {
  std::array<Header*, kClassCount> free{};
  Region region{};
  std::array<Region, kMaxSpareRegions> spare{};
  size_t spareCount = 0;
};
thread_local ThreadState tState;
thread_local int tSystemHeapScopes = 0;

std::atomic<uint64_t> gSystemAllocations{0};
std::atomic<uint64_t> gPooledAllocations{0};
std::atomic<bool> gInUse{false};

int ClassOf(size_t total) {
  const auto it = std::lower_bound(kSizes.begin(), kSizes.end(), total);
  return it == kSizes.end() ? -1 : static_cast<int>(it - kSizes.begin());
}

char* SystemAllocate(size_t bytes) {
  ++gSystemAllocations;
  void* memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  return static_cast<char*>(memory);
}

// A region is pages mapped for it alone, never a block of the system heap: one taken while a level is loaded
// would sit between the level's blocks there and keep their pages once the level has gone. Pages not yet
// carved into blocks cost no memory.
Region NewRegion(size_t bytes) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t mapped = (bytes + page - 1) / page * page;
  ++gSystemAllocations;
  void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(memory);
  BURROW_POISON(start, mapped);
  return Region{start, start + mapped};
}

// Carves blocks of the class from the region (a spare one, or a new one, when it is short).
void Refill(ThreadState& state, size_t sizeClass) {
  const size_t blockSize = kSizes[sizeClass];
  const size_t count = std::max<size_t>(1, kRefillBytes / blockSize);
  if (state.region.Left() < blockSize) {
    // A spare region is only as big as a reservation's shortfall: take one that holds at least this block.
    size_t roomy = state.spareCount;
    for (size_t i = 0; i < state.spareCount; ++i)
      if (state.spare[i].Left() >= blockSize) roomy = i;
    if (roomy < state.spareCount) {
      state.region = state.spare[roomy];
      state.spare[roomy] = state.spare[--state.spareCount];
    } else {
      state.region = NewRegion(std::max(kRegionBytes, blockSize * count));
    }
  }
  const size_t fits = std::min(count, state.region.Left() / blockSize);
  for (size_t i = 0; i < fits; ++i) {
    auto* header = reinterpret_cast<Header*>(state.region.cursor);
    state.region.cursor += blockSize;
    BURROW_UNPOISON(header, sizeof(Header));
    header->magic = kMagic;
    header->sizeClass = static_cast<uint16_t>(sizeClass);
    header->next = state.free[sizeClass];
    state.free[sizeClass] = header;
  }
}

}  // namespace

void* Allocate(size_t size) {
  const size_t total = size + sizeof(Header);
  const int sizeClass = tSystemHeapScopes > 0 ? -1 : ClassOf(total);
  if (sizeClass < 0) {
    auto* header = reinterpret_cast<Header*>(SystemAllocate(total));
    header->magic = kMagic;
    header->sizeClass = kSystem;
    header->next = nullptr;
    return header + 1;
  }
  ThreadState& state = tState;
  const auto index = static_cast<size_t>(sizeClass);
  if (!state.free[index]) Refill(state, index);
  Header* header = state.free[index];
  state.free[index] = header->next;
  header->next = nullptr;
  BURROW_UNPOISON(header + 1, size);
  ++gPooledAllocations;
  return header + 1;
}

void Release(void* block) {
  if (!block) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->sizeClass == kSystem) {
    std::free(header);
    return;
  }
  const size_t index = header->sizeClass;
  BURROW_POISON(block, kSizes[index] - sizeof(Header));
  ThreadState& state = tState;
  header->next = state.free[index];
  state.free[index] = header;
}

void Reserve(size_t bytes) {
  if (!InUse()) return;
  ThreadState& state = tState;
  size_t left = state.region.Left();
  for (size_t i = 0; i < state.spareCount; ++i) left += state.spare[i].Left();
  if (left >= bytes) return;
  if (state.spareCount == kMaxSpareRegions) return;  // plenty set aside already
  state.spare[state.spareCount++] = NewRegion(bytes - left);
}

Stats GetStats() {
  Stats stats;
  stats.systemAllocations = gSystemAllocations.load();
  stats.pooledAllocations = gPooledAllocations.load();
  const ThreadState& state = tState;
  stats.regionBytesLeft = state.region.Left();
  for (size_t i = 0; i < state.spareCount; ++i) stats.regionBytesLeft += state.spare[i].Left();
  return stats;
}

PoolScope::PoolScope() : saved_(tSystemHeapScopes) { tSystemHeapScopes = 0; }
PoolScope::~PoolScope() { tSystemHeapScopes = saved_; }

void EnterSystemHeap() { ++tSystemHeapScopes; }
void LeaveSystemHeap() { --tSystemHeapScopes; }

bool InUse() { return gInUse.load(std::memory_order_relaxed); }
void MarkInUse() { gInUse.store(true, std::memory_order_relaxed); }

}  // namespace burrow::platform::MemoryPool
