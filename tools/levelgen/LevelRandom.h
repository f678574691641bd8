#pragma once
// The generator's own random numbers: integer arithmetic only, so a recipe and a seed give the same level on
// every compiler and standard library (std distributions are free to differ).
#include <cstdint>

namespace burrow::levelgen {

class LevelRandom {
 public:
  explicit LevelRandom(uint64_t seed) : state_(seed) {}

  // splitmix64: fine for level layout, and one line of state.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // [0, 1), from the top 53 bits: exact in double.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double low, double high) { return low + (high - low) * Unit(); }
  // [low, high]; low when high < low.
  int Int(int low, int high) {
    if (high <= low) return low;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int>(low + static_cast<int64_t>(Next() % span));
  }
  bool Chance(double probability) { return Unit() < probability; }
  // A generator of its own for one part of the level (a salt per part), so adding draws in one part leaves
  // the others alone.
  static LevelRandom For(uint64_t seed, uint64_t salt) {
    LevelRandom mixer(seed ^ (salt * 0xd6e8feb86659fd93ull));
    return LevelRandom(mixer.Next());
  }

 private:
  uint64_t state_ = 0;
};

}  // namespace burrow::levelgen
