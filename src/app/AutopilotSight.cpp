#include "app/AutopilotSight.h"

#include "engine/core/Transform.h"
#include "game/finish/Finish.h"
#include "game/shared/Tags.h"
#include "game/track/DrillSelectWallObstacle.h"
#include "game/track/EatableObstacle.h"
#include "game/track/VerticalWallBarrier.h"

namespace burrow::app {
namespace {

using game::Tags;

// False for what no longer counts; fills in what the kind carries.
bool Read(const engine::GameObject& object, std::string_view tag, Sighting& sighting) {
  if (tag == Tags::SpawnedEatableObstacleObject) {
    const auto* prop = object.GetComponentInParent<game::EatableObstacle>();
    return !prop || !prop->Eaten();
  }
  if (tag == Tags::SelectWallObstacle) {
    const auto* wall = object.GetComponentInParent<game::SelectWallObstacle>();
    if (!wall || !wall->IsInitialized() || wall->CurrentPower() <= 0.f) return false;
    sighting.value = wall->CurrentPower();
    return true;
  }
  if (tag == Tags::BarrierEnter) {
    // The wall's line, not the trigger's.
    if (const auto* barrier = object.GetComponentInParent<game::VerticalWallBarrier>())
      sighting.x = barrier->GetTransform().Position().x;
    return true;
  }
  return true;
}

}  // namespace

void LookAhead(const engine::World& world, const engine::GameObject* worm, const std::vector<std::string>& tags,
               float headZ, float behind, float range, std::vector<Sighting>& out,
               std::vector<engine::GameObject*>& scratch) {
  for (const std::string& tag : tags) {
    if (tag == SightKinds::Finish) {
      if (const auto* finish = world.FindObjectOfType<game::Finish>()) {
        const engine::Vec3 p = finish->GetTransform().Position();
        if (p.z >= headZ - behind && p.z <= headZ + range) out.push_back({tag, p.x, p.z, 0.f});
      }
      continue;
    }
    scratch.clear();
    world.FindObjectsWithTag(tag, scratch);
    for (const engine::GameObject* object : scratch) {
      // Swallowed things ride into the head: they are part of the worm now.
      if (worm && object->GetTransform().IsChildOf(worm->GetTransform())) continue;
      const engine::Vec3 p = object->GetTransform().Position();
      if (p.z < headZ - behind || p.z > headZ + range) continue;
      Sighting sighting{tag, p.x, p.z, 0.f};
      if (Read(*object, tag, sighting)) out.push_back(std::move(sighting));
    }
  }
}

}  // namespace burrow::app
