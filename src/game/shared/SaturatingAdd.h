#pragma once
// Counters the player record keeps (levels, points, blocks) stay at the end of the int range rather than
// turning round to the other end, whatever a damaged record starts them at.
#include <limits>

namespace burrow::game {

constexpr int SaturatingAdd(int value, int amount) {
  const long long sum = static_cast<long long>(value) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace burrow::game
