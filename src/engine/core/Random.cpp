/*
 * Forwards each static call to a generator looked up at that moment: the current world's when
 * there is one, else a thread-local one, so threads outside worlds do not disturb each other's
 * sequence.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"
#include "engine/core/WorldRegistry.h"

namespace burrow::engine {

RandomGenerator& Random::OutsideWorlds() {
  static thread_local RandomGenerator generator;
  return generator;
}

RandomGenerator& Random::Current() {
  World* world = WorldRegistry::Current();
  return world ? world->GetRandom() : OutsideWorlds();
}

void Random::Seed(uint64_t seed) { Current().Seed(seed); }

int Random::Range(int min, int max) { return Current().Range(min, max); }

float Random::Range(float min, float max) { return Current().Range(min, max); }

float Random::Value() { return Current().Value(); }

}  // namespace burrow::engine
