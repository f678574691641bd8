/*
 * Builds the racing group in stages: OnCreate cuts the name text into entries, OnStart spawns the
 * units, and ActivateAllUnits later sets them running. SpawnUnits takes the next slot for each
 * unit, and SpawnUnit adds the next colour, a speed, a name and a flag. Finished units go into
 * SpawnedUnitControllers, the list that ActivateAllUnits walks, and to the run tracker if there is
 * one. The names must be split before the first spawn, because SpawnUnit draws from them.
 */
#include "game/units/UnitsSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/spline/Spline.h"
#include "game/flow/TrackManager.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/units/StickmanTextController.h"
#include "game/units/UnitController.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {

void UnitsSpawner::Describe(engine::TypeBuilder<UnitsSpawner>& type) {
  type.Field("UnitPrefab", &UnitsSpawner::UnitPrefab, "unit template: UnitController on the root, labels on child 0")
      .Field("MainSpline", &UnitsSpawner::MainSpline, "the level's spline")
      .Field("UnitsAmount", &UnitsSpawner::UnitsAmount, "units to spawn; five have slots of their own",
             engine::Range(0, 100))
      .Field("UnitsStretchSpawnFactor", &UnitsSpawner::UnitsStretchSpawnFactor, "multiplies each slot's forward offset")
      .Field("UnitsSpeedSpread", &UnitsSpawner::UnitsSpeedSpread, "0..1: each unit's speed varies by up to this fraction")
      .Field("ListOf5000Names", &UnitsSpawner::ListOf5000Names, "text file, one name per line");
  type.Method("ActivateAllUnits", &UnitsSpawner::ActivateAllUnits);
}

void UnitsSpawner::OnCreate() {
  _listOf5000NamesSplitted.clear();
  const std::string& text = ListOf5000Names.text;
  size_t begin = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
    _listOf5000NamesSplitted.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  // The text after the last line feed is an entry too, even when it is empty. Two names that both
  // end in a line feed give three entries, and an empty text gives one, so SpawnUnit has at least
  // one entry to index.
  _listOf5000NamesSplitted.push_back(text.substr(begin));
}

void UnitsSpawner::OnStart() { SpawnUnits(); }

void UnitsSpawner::SpawnUnits() {
  for (int i = 0; i < UnitsAmount; ++i) SpawnUnit(GetSpawnPositionFromPull());
}

engine::Vec2 UnitsSpawner::GetSpawnPositionFromPull() {
  if (_lastPickedPositionIdx < static_cast<int>(_spawnPositionsPull.size())) {
    const engine::Vec2 slot = _spawnPositionsPull[static_cast<size_t>(_lastPickedPositionIdx++)];
    // The stretch applies to the forward offset alone: with a factor of 2 the slot (0, 6) becomes
    // (0, 12), and units keep their sideways spacing.
    return engine::Vec2(slot.x, slot.y * UnitsStretchSpawnFactor);
  }
  // The index stays at the end of the pull, so with UnitsAmount 7 the sixth and seventh units both
  // get (0, 0) and log this error once each.
  engine::Log::Error(kNoPositionsError);
  return engine::Vec2(0.f, 0.f);
}

engine::Color UnitsSpawner::GetColorFromPull() {
  if (_lastPickedColorIdx < static_cast<int>(_colorsPull.size()))
    return _colorsPull[static_cast<size_t>(_lastPickedColorIdx++)];
  engine::Log::Error(kNoColorsError);
  return engine::Color{};
}

engine::GameObject* UnitsSpawner::SpawnUnit(engine::Vec2 unitPosition) {
  if (!UnitPrefab) return nullptr;
  engine::GameObject* unit =
      GetWorld().Instantiate(*UnitPrefab, engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), &GetTransform());
  if (!unit) return nullptr;
  UnitController* controller = unit->GetComponent<UnitController>();
  if (!controller) {
    engine::Log::Error("UnitsSpawner '" + GetGameObject().Name() + "': unit template '" + UnitPrefab->Path() +
                       "' has no UnitController on its root");
    // The object stays in the world, but it takes no colour from the pull and is neither listed
    // for activation nor added to the tracker.
    return unit;
  }
  const engine::Color color = GetColorFromPull();
  // The forward offset goes first and the sideways one second, the reverse of their order in the
  // slot: (-1, 3) is passed as 3, then -1.
  controller->Initialize(MainSpline.Get(), unitPosition.y, unitPosition.x, color);
  controller->SetInterractionsEnabled(false);
  // The character core takes no colour; the costume does, so racers tell apart at a glance.
  if (StickmanBodyCustomizer* body = controller->GetStickmanBodyCustomizer()) body->Initialize(color);
  if (UnitsSpeedSpread > 0.f) {
    // A spread of 0.2 on a MaxSpeed of 10 gives a speed between 8 and 12. The result is stored in
    // MaxSpeed as well as queued below, so the two agree.
    controller->MaxSpeed *= engine::Random::Range(1.f - UnitsSpeedSpread, 1.f + UnitsSpeedSpread);
    // Not started yet, so this only queues the speed the unit sets off with.
    if (SplineMovementController* movement = controller->GetSplineMovementController())
      movement->SetSpeed(controller->MaxSpeed, true, false);
  }

  engine::Transform& root = unit->GetTransform();
  // A template without a child, or whose first child carries no labels, still joins the race,
  // without a name or flag from here.
  if (root.ChildCount() > 0)
    if (auto* labels = root.Child(0)->GetGameObject().GetComponent<StickmanTextController>()) {
      // The last entry is never drawn: a list that ends with a line feed ends with an empty name.
      const int index = engine::Random::Range(0, static_cast<int>(_listOf5000NamesSplitted.size()) - 1);
      labels->SetNameText(_listOf5000NamesSplitted[static_cast<size_t>(index)]);
      labels->SetFlag();
    }

  SpawnedUnitControllers.emplace_back(controller);
  // Listing the unit does not depend on the tracker, so units can be activated in a level that has
  // none.
  if (TrackManager* track = TrackManager::instance()) track->AddRunner(controller->GetSplineMovementController());
  return unit;
}

void UnitsSpawner::ActivateAllUnits() {
  for (const engine::Ref<UnitController>& unit : SpawnedUnitControllers)
    if (UnitController* controller = unit.Get()) {
      // Interactions go on before the movement starts, the same order as in
      // UnitController::Activate. References that no longer lead to a unit are skipped.
      controller->SetInterractionsEnabled(true);
      controller->StartMovement();
    }
}

}  // namespace burrow::game
