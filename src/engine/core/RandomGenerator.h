#pragma once
// A seedable random generator. Each world owns one, so a seeded run repeats exactly however many worlds the
// process holds; draws are made by hand, since standard distributions differ between libraries.
#include <cstdint>
#include <random>

namespace burrow::engine {

class RandomGenerator {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5eed;

  void Seed(uint64_t seed) { engine_.seed(seed); }
  // [min, max) for integers; returns min when max <= min.
  int Range(int min, int max);
  // [min, max] for floats, both ends included.
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // [0, 1]
  float Value();

 private:
  std::mt19937_64 engine_{kDefaultSeed};
};

}  // namespace burrow::engine
