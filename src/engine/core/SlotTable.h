#pragma once
// Generation-checked slots: what a SlotId names, or nothing once it was removed. Freed slots are reused last
// in, first out, and each reuse bumps the generation, so an old id never finds the newcomer.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace burrow::engine {

// Holder is what a slot keeps: a std::unique_ptr when the table owns its things, a raw pointer when it only
// names them.
template <class Holder>
class SlotTable {
 public:
  using Pointer = decltype(&*std::declval<Holder&>());

  SlotId Add(Holder thing) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[index].thing = std::move(thing);
    return SlotId{index, slots_[index].generation};
  }

  // Frees the slot; an owned thing is destroyed.
  void Remove(SlotId id) {
    Slot& slot = slots_[id.index];
    ++slot.generation;
    free_.push_back(id.index);
    slot.thing = Holder{};
  }

  Pointer Get(SlotId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation && slot.thing ? &*slot.thing : nullptr;
  }

  // For walking every slot in order: `At(i)` is null for a free slot.
  size_t Size() const { return slots_.size(); }
  Pointer At(size_t index) const { return slots_[index].thing ? &*slots_[index].thing : nullptr; }

 private:
  struct Slot {
    Holder thing{};
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace burrow::engine
