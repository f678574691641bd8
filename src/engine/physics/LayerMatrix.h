#pragma once
// Which of the 32 layers touch which, kept per world (World::Local<LayerMatrix>()).
#include <array>
#include <cstdint>

namespace burrow::engine {

class LayerMatrix {
 public:
  static constexpr int kLayerCount = 32;

  LayerMatrix() { masks_.fill(~0u); }

  void Set(int a, int b, bool collide);
  bool Get(int a, int b) const;
  void Reset();
  // Bit b of Mask(a) is set when layers a and b touch.
  uint32_t Mask(int layer) const;
  // Changes whenever the matrix changes.
  uint32_t Version() const { return version_; }

 private:
  std::array<uint32_t, kLayerCount> masks_{};
  uint32_t version_ = 1;
};

}  // namespace burrow::engine
