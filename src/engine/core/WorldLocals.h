#pragma once
// State a layer above the core keeps per world (the physics layer matrix, the game's managers), made on first use
// and gone with the world. A layer reads its own type; nobody else needs to know of it.
//   LayerMatrix& matrix = world.Local<LayerMatrix>();
// Each type has a slot number of its own, so a read is an index, not a search: some of these are read many times
// a frame.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace burrow::engine {

class WorldLocals {
 public:
  template <class T>
  T& Get() {
    const size_t slot = SlotOf<T>();
    while (entries_.size() <= slot) entries_.emplace_back(nullptr, nullptr);
    Owned& entry = entries_[slot];
    if (!entry) entry = Owned(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(entry.get());
  }

 private:
  using Owned = std::unique_ptr<void, void (*)(void*)>;

  static size_t NextSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NextSlot();
    return slot;
  }

  std::vector<Owned> entries_;
};

}  // namespace burrow::engine
