#pragma once
// State a layer above the core keeps per world (the physics layer matrix, say), made on first use and gone
// with the world. A layer reads its own type; nobody else needs to know of it.
//   LayerMatrix& matrix = world.Local<LayerMatrix>();
#include <memory>
#include <vector>

namespace burrow::engine {

class WorldLocals {
 public:
  template <class T>
  T& Get() {
    const void* key = &kKey<T>;
    for (const Entry& entry : entries_)
      if (entry.key == key) return *static_cast<T*>(entry.value.get());
    auto& entry = entries_.emplace_back(Entry{key, Owned(new T(), [](void* p) { delete static_cast<T*>(p); })});
    return *static_cast<T*>(entry.value.get());
  }

 private:
  template <class T>
  static constexpr char kKey = 0;  // one address per type
  using Owned = std::unique_ptr<void, void (*)(void*)>;
  struct Entry {
    const void* key;
    Owned value;
  };
  std::vector<Entry> entries_;
};

}  // namespace burrow::engine
