#pragma once
// What the autopilot sees in front of the worm, as a player reads the screen: objects by their tags, a
// drill wall's power by its colour and slabs, a barrier's line, the finish gate. Things already on their
// way into the worm, eaten props and drilled-out walls are not seen.
#include <string>
#include <vector>

#include "app/AutopilotLanes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace burrow::app {

struct SightKinds {
  static constexpr const char* Finish = "Finish";  // not a tag: the level's finish zone
};

// Appends to `out` every object with one of `tags` whose world z lies within [headZ - behind, headZ + range].
// `worm` is the worm's root object; `scratch` is reused between calls.
void LookAhead(const engine::World& world, const engine::GameObject* worm, const std::vector<std::string>& tags,
               float headZ, float behind, float range, std::vector<Sighting>& out,
               std::vector<engine::GameObject*>& scratch);

}  // namespace burrow::app
