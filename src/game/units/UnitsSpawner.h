#pragma once
// Places a small group of named stickman units on the level's spline at five fixed slots, each in a
// costume colour of its own, with a random name and a random flag, and registers them with the run tracker
// (which ranks everyone on the spline and shows the units' places). They stand with interactions off until
// ActivateAllUnits.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/TextAsset.h"

namespace burrow::engine {
class Spline;
}

namespace burrow::game {

class UnitController;

class UnitsSpawner : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UnitsSpawner>& type);

  // Root: a UnitController; first child: a StickmanTextController.
  engine::TemplateRef UnitPrefab = nullptr;
  engine::Ref<engine::Spline> MainSpline{};
  int UnitsAmount = 1;
  float UnitsStretchSpawnFactor = 1.f;  // multiplies every slot's forward offset
  // Each unit runs at its template's MaxSpeed times a factor drawn from [1 - spread, 1 + spread], so a race
  // changes places; 0 keeps every unit at the template's speed (and draws nothing).
  float UnitsSpeedSpread = 0.f;
  engine::TextAsset ListOf5000Names{};  // one name per line
  std::vector<engine::Ref<UnitController>> SpawnedUnitControllers = {};

  static constexpr const char* kNoPositionsError = "Not enough positions in spawn pull";
  static constexpr const char* kNoColorsError = "Not enough colors in colors pull";

  // Splits the names at every line feed; empty lines stay as entries.
  void OnCreate() override;
  // Spawns the units, once.
  void OnStart() override;

  // Interactions on and running, for every unit in spawn order.
  void ActivateAllUnits();

  const std::vector<std::string>& Names() const { return _listOf5000NamesSplitted; }

 private:
  void SpawnUnits();
  engine::GameObject* SpawnUnit(engine::Vec2 unitPosition);
  // (sideways, forward x stretch) of the next slot; (0, 0) with an error once the slots are used up.
  engine::Vec2 GetSpawnPositionFromPull();
  // The next colour; white with an error once the colours are used up.
  engine::Color GetColorFromPull();

  std::vector<std::string> _listOf5000NamesSplitted = {};
  std::array<engine::Vec2, 5> _spawnPositionsPull = {
      engine::Vec2(-1.f, 3.f), engine::Vec2(1.f, 3.f), engine::Vec2(0.f, 6.f), engine::Vec2(-1.f, 9.f),
      engine::Vec2(1.f, 9.f)};
  std::array<engine::Color, 5> _colorsPull = {
      engine::Color{1.f, 0.34f, 0.1f, 1.f}, engine::Color{1.f, 0.83f, 0.11f, 1.f},
      engine::Color{0.88f, 0.007f, 1.f, 1.f}, engine::Color{0.07f, 1.f, 0.84f, 1.f},
      engine::Color{1.f, 0.13f, 0.71f, 1.f}};
  int _lastPickedPositionIdx = 0;
  int _lastPickedColorIdx = 0;
};

}  // namespace burrow::game
