#pragma once
// One drill wall: a stack of slabs, one per unit of power, bottom slab first. Its colour follows the power
// left, from green (weak) through yellow and orange to red (strong). Drilling takes power away; whenever
// fewer slabs are needed the bottom one bursts and the rest slide down.
#include <deque>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace burrow::game {

class SelectWallPart;

class SelectWallObstacle : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SelectWallObstacle>& type);

  static constexpr float kSlabHeight = 1.75f;      // world units between stacked slabs
  static constexpr float kSlideSeconds = 0.15f;    // one drill tick
  static constexpr float kPowerForFullScale = 20.f;
  static constexpr int kMostPower = 100;  // a wall in data has at most this many slabs
  static constexpr const char* kColorProperty = "_BaseColor";

  engine::TemplateRef SelectWallPart = nullptr;  // the slab template
  engine::MaterialPtr WallMaterial = nullptr;    // copied per wall; all its slabs share the copy
  float TotalPower = 2.f;                        // set by the row before Instantiate

  // Shows the colour of the power left, once the wall is built.
  void OnUpdate() override;

  // Builds the wall for TotalPower: its own material copy and one slab per unit of power.
  void Instantiate();
  // Takes `power` away; false once nothing is left (the last slab has burst).
  bool Drill(float power);
  // The wall is drilled through: it goes (its burst slabs live on by themselves).
  void FinishDrill();

  // The colour of a wall with `power` left.
  engine::Color ColorForPower(float power) const;

  bool IsInitialized() const { return _isInitialized; }
  float CurrentPower() const { return _currentPower; }
  int PartCount() const { return static_cast<int>(_parts.size()); }
  game::SelectWallPart* BottomPart() const;
  const engine::MaterialPtr& WallMaterialInstance() const { return _wallMaterialInstance; }
  engine::Color TargetWallColor() const { return _targetWallColor; }

 private:
  void SpawnParts();
  // Bursts the bottom slab when the wall is used up (isLast) or holds more slabs than its power needs.
  void UpdateSize(bool isLast);
  void BlastBottomPart();

  bool _isInitialized = false;
  float _currentPower = 0.f;
  std::deque<engine::Ref<game::SelectWallPart>> _parts{};
  engine::MaterialPtr _wallMaterialInstance = nullptr;
  engine::Color _targetWallColor{0.f, 0.f, 0.f, 0.f};
  engine::Color _lowTierWallColor{0.f, 0.52f, 0.045f, 1.f};     // green
  engine::Color _lowMidTierWallColor{0.71f, 0.63f, 0.f, 1.f};   // yellow
  engine::Color _midTierWallColor{0.68f, 0.31f, 0.08f, 1.f};    // orange
  engine::Color _highTierWallColor{0.65f, 0.15f, 0.15f, 1.f};   // red
};

}  // namespace burrow::game
