#include "engine/core/Random.h"

#include <random>

namespace burrow::engine {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0x5eedu);
  return generator;
}
}  // namespace

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Draw by hand: distributions differ between standard libraries, a seed must mean the same run everywhere.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint64_t draw = Generator()() % span;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw));
}

float Random::Value() {
  // 24 bits of mantissa, divided by 2^24 - 1 so both 0 and 1 can come up.
  uint64_t bits = Generator()() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace burrow::engine
