#pragma once
// A long upright wall along the track that splits it into two lanes. The worm's wall trigger asks it for the
// steering bounds of the lane it is in when it enters the "BarrierEnter" trigger at the near end, and drops
// them again at the "BarrierExit" trigger.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Transform;
}

namespace burrow::game {

class VerticalWallBarrier : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<VerticalWallBarrier>& type);

  static constexpr float kOuterLimit = 4.f;  // world x of the track's edges
  static constexpr float kWallClearance = 1.f;

  engine::ObjectRef Model{};         // the visible wall, a child; its mesh spans one unit along z
  engine::ObjectRef EnterTrigger{};  // tagged "BarrierEnter"
  engine::ObjectRef ExitTrigger{};   // tagged "BarrierExit"; placed by the level
  float Size = 3.f;                  // wall length along local z

  void OnCreate() override;

  // Stretches the model over local z -Size..0 and puts the enter trigger half a unit before its near end.
  void UpdateModelSize();
  // (left, right) world x bounds for whoever stands at `otherTransform`: the lane left of the wall when it is
  // left of the wall's line, else the right lane (the line itself counts as right).
  engine::Vec2 GetLimits(const engine::Transform& otherTransform) const;
};

}  // namespace burrow::game
