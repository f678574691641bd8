/*
 * Fits the wall's model and enter trigger to Size at creation, and works out steering bounds from
 * the wall's current world x on request. A later change of Size shows only after UpdateModelSize
 * is called again.
 */
#include "game/track/VerticalWallBarrier.h"

#include "engine/core/Transform.h"

namespace burrow::game {

void VerticalWallBarrier::Describe(engine::TypeBuilder<VerticalWallBarrier>& type) {
  type.Field("Model", &VerticalWallBarrier::Model, "the wall's model, stretched along local z");
  type.Field("EnterTrigger", &VerticalWallBarrier::EnterTrigger, "trigger tagged BarrierEnter at the near end");
  type.Field("ExitTrigger", &VerticalWallBarrier::ExitTrigger, "trigger tagged BarrierExit at the far end");
  type.Field("Size", &VerticalWallBarrier::Size, "wall length along local z, world units");
  type.Method("UpdateModelSize", &VerticalWallBarrier::UpdateModelSize);
}

void VerticalWallBarrier::OnCreate() {
  UpdateModelSize();
}

void VerticalWallBarrier::UpdateModelSize() {
  if (engine::Transform* model = Model.GetTransform()) {
    const engine::Vec3 position = model->LocalPosition();
    // The centre sits half a length back: Size 3 gives z -1.5, so the model covers -3 to 0.
    model->SetLocalPosition({position.x, position.y, -0.5f * Size});
    const engine::Vec3 scale = model->LocalScale();
    model->SetLocalScale({scale.x, scale.y, Size});
  }
  // Size 3 puts the trigger at z -3.5, with local x and y forced to 0.
  if (engine::Transform* enter = EnterTrigger.GetTransform()) enter->SetLocalPosition({0.f, 0.f, -0.5f - Size});
}

engine::Vec2 VerticalWallBarrier::GetLimits(const engine::Transform& otherTransform) const {
  const float a = otherTransform.Position().x;
  const float b = GetTransform().Position().x;
  // A wall at x 0 gives (-4, -1) on the left and (1, 4) on the right.
  if (a < b) return {-kOuterLimit, b - kWallClearance};
  return {b + kWallClearance, kOuterLimit};
}

}  // namespace burrow::game
