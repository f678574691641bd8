#pragma once
// Copies of lists that hooks may change while the engine walks them (an object's components, its children).
// One buffer serves every walk of a world: a walk adds its handles at the end and takes them off when it is
// done, so walks may nest (a hook destroys another object) without allocating once the buffer has grown.
// Read entries by index and copy them out before calling a hook: the buffer may move while the hook runs.
#include <cstddef>
#include <vector>

namespace burrow::engine {

template <class HandleType>
class SnapshotStack {
 public:
  class Snapshot {
   public:
    explicit Snapshot(SnapshotStack& stack) : items_(&stack.items_), begin_(stack.items_.size()) {}
    ~Snapshot() { items_->resize(begin_); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    void Add(const HandleType& handle) { items_->push_back(handle); }
    // Stable once filled: a nested walk has taken its own entries off again by the time this one reads on.
    size_t Size() const { return items_->size() - begin_; }
    HandleType operator[](size_t i) const { return (*items_)[begin_ + i]; }

   private:
    std::vector<HandleType>* items_;
    size_t begin_ = 0;
  };

 private:
  std::vector<HandleType> items_;
};

}  // namespace burrow::engine
