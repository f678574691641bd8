#include "app/AutopilotSight.h"

#include <algorithm>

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

// The finish zone, looked for again only when the one seen last is gone or hidden.
const game::Finish* FindFinish(const engine::World& world, engine::Ref<game::Finish>& remembered) {
  if (const game::Finish* finish = remembered.Get(); finish && finish->GetGameObject().ActiveInHierarchy()) return finish;
  const game::Finish* found = world.FindObjectOfType<game::Finish>();
  remembered = found;
  return found;
}

// Every object carrying one of the tags, in one walk over the world, unless nothing that walk could see
// has changed since the last one. Whether an object is active is left to the look: it changes without a
// new walk.
void SortByTag(const engine::World& world, const std::vector<std::string>& tags, SightMemory& memory) {
  const uint64_t version = engine::GameObject::TaggedSetVersion();
  // New objects come untagged without a change of version, so a look for untagged objects always walks.
  const bool untagged = std::find(tags.begin(), tags.end(), engine::GameObject::kUntagged) != tags.end();
  if (!untagged && memory.world == &world && memory.taggedSetVersion == version && memory.tags == tags &&
      memory.tagged.size() == tags.size())
    return;
  memory.world = &world;
  memory.taggedSetVersion = version;
  if (memory.tags != tags) memory.tags = tags;
  memory.tagged.resize(tags.size());
  for (auto& bucket : memory.tagged) bucket.clear();
  // Most objects carry none of the tags, and most of those a tag of another length: one bit test skips them.
  uint64_t lengths = 0;
  bool longTag = false;
  for (const std::string& tag : tags) {
    if (tag.size() < 64) lengths |= uint64_t{1} << tag.size();
    else longTag = true;
  }
  world.ForEachObject([&](engine::GameObject& object) {
    const size_t length = object.Tag().size();
    if (length < 64 ? !(lengths >> length & 1u) : !longTag) return;
    for (size_t i = 0; i < tags.size(); ++i) {
      if (object.CompareTag(tags[i])) {
        memory.tagged[i].push_back(&object);
        return;
      }
    }
  });
}

}  // namespace

void LookAhead(const engine::World& world, const engine::GameObject* worm, const std::vector<std::string>& tags,
               float headZ, float behind, float range, std::vector<Sighting>& out, SightMemory& memory) {
  SortByTag(world, tags, memory);
  for (size_t t = 0; t < tags.size(); ++t) {
    const std::string& tag = tags[t];
    if (tag == SightKinds::Finish) {
      if (const game::Finish* finish = FindFinish(world, memory.finish)) {
        const engine::Vec3 p = finish->GetTransform().Position();
        if (p.z >= headZ - behind && p.z <= headZ + range) out.push_back({tag, p.x, p.z, 0.f});
      }
      continue;
    }
    for (const engine::GameObject* object : memory.tagged[t]) {
      // An object being destroyed is inactive already.
      if (!object->ActiveInHierarchy()) continue;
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
