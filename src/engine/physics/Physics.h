#pragma once
// Physics settings of the current world: which layers touch. By default every layer touches every layer.
// Each world has its own matrix (see LayerMatrix); with no world at all the settings read as the default and
// changes are ignored.
#include <cstdint>

namespace burrow::engine {

class Physics {
 public:
  static constexpr int kLayerCount = 32;

  // Symmetric: (a, b) and (b, a) are one setting. Takes effect at the next physics step, where touching
  // pairs of layers switched off end with an exit call.
  static void SetLayerCollision(int a, int b, bool collide);
  static bool GetLayerCollision(int a, int b);
  static void ResetLayerCollisions();

  // Bit b of LayerMask(a) is set when layers a and b touch.
  static uint32_t LayerMask(int layer);
  // Changes whenever the matrix changes.
  static uint32_t MatrixVersion();
};

}  // namespace burrow::engine
