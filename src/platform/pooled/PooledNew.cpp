// Routes the program's operator new and delete to the game's memory pool (platform/MemoryPool.h). Linked into
// the game and the programs that measure it, not into the unit tests, which keep the sanitizer's allocator.
#include <cstdlib>
#include <new>

#include "platform/MemoryPool.h"

namespace {
namespace pool = burrow::platform::MemoryPool;
[[maybe_unused]] const bool gMarked = (pool::MarkInUse(), true);
}  // namespace

void* operator new(std::size_t size) { return pool::Allocate(size); }
void* operator new[](std::size_t size) { return pool::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return pool::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* block) noexcept { pool::Release(block); }
void operator delete[](void* block) noexcept { pool::Release(block); }
void operator delete(void* block, std::size_t) noexcept { pool::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { pool::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { pool::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { pool::Release(block); }

// Over-aligned types are rare here: they go to the system heap as they are.
void* operator new(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  if (void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
