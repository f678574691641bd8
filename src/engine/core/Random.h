#pragma once
// The game's one random generator. Every draw goes through it so a seeded headless run repeats exactly.
#include <cstdint>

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
};

}  // namespace burrow::engine
