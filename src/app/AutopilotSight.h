#pragma once
// What the autopilot sees in front of the worm, as a player reads the screen: objects by their tags, a
// drill wall's power by its colour and slabs, a barrier's line, the finish gate. Things already on their
// way into the worm, eaten props and drilled-out walls are not seen.
#include <cstdint>
#include <string>
#include <vector>

#include "app/AutopilotLanes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/finish/Finish.h"

namespace burrow::app {

struct SightKinds {
  static constexpr const char* Finish = "Finish";  // not a tag: the level's finish zone
};

// Kept between looks so a look allocates nothing and walks the world only after objects or tags changed: the
// objects of each watched tag, active or not, in the world's order, and the finish zone last seen (a level
// has one).
struct SightMemory {
  std::vector<std::vector<engine::GameObject*>> tagged;
  engine::Ref<game::Finish> finish;
  // What `tagged` was sorted from.
  const engine::World* world = nullptr;
  std::vector<std::string> tags;
  uint64_t taggedSetVersion = 0;
};

// Appends to `out` every object with one of `tags` whose world z lies within [headZ - behind, headZ + range],
// tag by tag in the order given, each tag's objects in the world's order. `worm` is the worm's root object.
void LookAhead(const engine::World& world, const engine::GameObject* worm, const std::vector<std::string>& tags,
               float headZ, float behind, float range, std::vector<Sighting>& out, SightMemory& memory);

}  // namespace burrow::app
