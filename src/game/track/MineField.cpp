#include "game/track/MineField.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/ResourceCheck.h"
#include "engine/data/Resources.h"
#include "game/shared/Format.h"

namespace burrow::game {

void MineField::Describe(engine::TypeBuilder<MineField>& type) {
  type.Field("RebuildSegments", &MineField::RebuildSegments, "replace the saved segments with random ones once");
  type.Field("NumberOfAvailableSegmentTypes", &MineField::NumberOfAvailableSegmentTypes,
             "segments Minefield/S1 .. S<n> to draw from; each must exist", engine::Range(1, 100));
  type.Field("NumberOfSegments", &MineField::NumberOfSegments, "segments in a rebuilt field", engine::Range(0, 1000));
  // A rebuild draws from every segment up to the count: each must be there before the game starts.
  type.Check([](const MineField& field, engine::DecodeContext& ctx) {
    if (!field.RebuildSegments) return;
    auto scope = ctx.EnterField("NumberOfAvailableSegmentTypes");
    for (int k = 1; k <= field.NumberOfAvailableSegmentTypes; ++k)
      if (!engine::CheckResource(field.SegmentPath(k), "mine-field segment", ctx)) return;
  });
}

void MineField::OnStart() { Instantiate(); }

void MineField::Instantiate() {
  if (!RebuildSegments) return;
  CheckSegmentsExist();
  DestroySpawnedModels();
  InstantiateSegments();
  // Reset after the build, not before: a later InstantiateSegments starts again at the field's origin.
  _currentZOffset = 0.f;
  RebuildSegments = false;
}

void MineField::InstantiateSegments() {
  for (int i = 0; i < NumberOfSegments; ++i) InstantiateRandomSegment();
}

std::string MineField::SegmentPath(int number) const {
  return Format(kSegmentPathFormat, GetModelPrefabsPath(), number);
}

bool MineField::CheckSegmentsExist() const {
  const std::string where = "MineField '" + GetGameObject().Name() + "': ";
  if (NumberOfAvailableSegmentTypes < 1) {
    engine::Log::Error(where + "NumberOfAvailableSegmentTypes is " + std::to_string(NumberOfAvailableSegmentTypes) +
                       "; it must be at least 1");
    return false;
  }
  // The first gap is enough to name the problem, and a wild count does not make us probe forever.
  for (int k = 1; k <= NumberOfAvailableSegmentTypes; ++k) {
    if (engine::Resources::FileExists("resources/" + SegmentPath(k) + ".json")) continue;
    engine::Log::Error(where + "no mine-field segment '" + SegmentPath(k) + "', but NumberOfAvailableSegmentTypes is " +
                       std::to_string(NumberOfAvailableSegmentTypes) + "; every number up to it needs its segment");
    return false;
  }
  return true;
}

void MineField::InstantiateRandomSegment() {
  const int types = std::clamp(NumberOfAvailableSegmentTypes, 1, std::numeric_limits<int>::max() - 1);
  const int k = engine::Random::Range(1, types + 1);
  const std::string path = SegmentPath(k);
  // A missing segment leaves its stretch empty (already reported), so the rest keep their places.
  engine::TemplateRef segment =
      engine::Resources::FileExists("resources/" + path + ".json") ? engine::Resources::Load(path) : nullptr;
  if (segment) {
    if (engine::GameObject* copy = GetWorld().Instantiate(*segment, &GetTransform())) {
      copy->SetTag(SpawnedModelTag);
      engine::Transform& t = copy->GetTransform();
      t.SetLocalPosition(t.LocalPosition() + engine::Vec3(0.f, 0.f, _currentZOffset));
    }
  }
  _currentZOffset += segmentStepZ;
}

void MineField::DestroySpawnedModels() {
  std::vector<engine::GameObject*> old;
  for (engine::Transform* child : GetTransform().Children())
    if (child->GetGameObject().CompareTag(SpawnedModelTag)) old.push_back(&child->GetGameObject());
  for (engine::GameObject* segment : old) GetWorld().Destroy(*segment);
}

}  // namespace burrow::game
