#include "engine/core/RandomGenerator.h"

namespace burrow::engine {

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint64_t draw = engine_() % span;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw));
}

float RandomGenerator::Value() {
  // 24 bits of mantissa, divided by 2^24 - 1 so both 0 and 1 can come up.
  uint64_t bits = engine_() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

}  // namespace burrow::engine
