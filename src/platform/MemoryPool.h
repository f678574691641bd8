#pragma once
// The game's allocator: memory for every C++ allocation of the program (objects, components, their strings and
// arrays, the physics library's objects) comes in size classes from free lists, which are filled from a
// region of pages mapped ahead of time. A block that is freed goes back to its list and is handed
// out again, so once a level has loaded (which tops the region up), spawning and removing objects touches the
// system heap no more than a steady frame does: not at all.
//
// Blocks above the largest class (big meshes, textures) go to the system heap as they are.
// Programs opt in by linking PooledNew.cpp, which routes operator new and delete here; a program without it
// (the unit tests, whose checker is the sanitizer's own allocator) never uses the pool, and Reserve does nothing.
#include <cstddef>
#include <cstdint>

namespace burrow::platform::MemoryPool {

// At least `size` bytes aligned to 16; never null (throws std::bad_alloc when the system has no memory left).
void* Allocate(size_t size);
// Null is fine.
void Release(void* block);

// Makes sure at least `bytes` of region are at hand for new blocks, so the frames after it need none from the
// system heap. Called when a level has loaded.
void Reserve(size_t bytes);

struct Stats {
  uint64_t systemAllocations = 0;  // regions mapped and big blocks taken from the system heap, ever
  uint64_t pooledAllocations = 0;  // blocks handed out from the classes, ever
  size_t regionBytesLeft = 0;      // room left for new blocks on this thread
};
Stats GetStats();

// Between EnterSystemHeap and LeaveSystemHeap (they nest), this thread's new blocks come from the system heap
// as they are. For loading a scene: its file's parse tree is large and short-lived, and its level's objects
// live only as long as the level; blocks once freed into the pool stay in it, so the biggest level met would
// raise the program's memory for good, while from the system heap they are handed back when the level is left.
void EnterSystemHeap();
void LeaveSystemHeap();
// The opposite, for what outlives the level being loaded (cached meshes and templates): from the pool, so it does
// not sit between the level's blocks on the system heap and keep their pages once they are freed.
class PoolScope {
 public:
  PoolScope();
  ~PoolScope();
  PoolScope(const PoolScope&) = delete;
  PoolScope& operator=(const PoolScope&) = delete;

 private:
  int saved_ = 0;
};
class SystemHeapScope {
 public:
  SystemHeapScope() { EnterSystemHeap(); }
  ~SystemHeapScope() { LeaveSystemHeap(); }
  SystemHeapScope(const SystemHeapScope&) = delete;
  SystemHeapScope& operator=(const SystemHeapScope&) = delete;
};

// Whether the program routes its allocations here (it linked PooledNew.cpp).
bool InUse();
void MarkInUse();

}  // namespace burrow::platform::MemoryPool
