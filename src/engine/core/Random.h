#pragma once
// The game's random numbers: every draw goes through the generator of the current world, so a seeded headless
// run repeats exactly. Code outside every world (tools, plain tests) draws from a generator of its own, and a
// new world starts from where the current generator stands: seeding before making a world seeds the world.
#include <cstdint>

#include "engine/core/RandomGenerator.h"

namespace burrow::engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // [min, max) for integers; returns min when max <= min.
  static int Range(int min, int max);
  // [min, max] for floats, both ends included.
  static float Range(float min, float max);
  // [0, 1]
  static float Value();

  // The current world's generator, or the one for code outside every world.
  static RandomGenerator& Current();
  // The one for code outside every world (on this thread); a world hands its state back here when it ends.
  static RandomGenerator& OutsideWorlds();
};

}  // namespace burrow::engine
