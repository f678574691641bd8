#include "game/track/Rotate.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace burrow::game {

void Rotate::Describe(engine::TypeBuilder<Rotate>& type) {
  type.Field("speed", &Rotate::speed, "multiplier of eulerAngles");
  type.Field("eulerAngles", &Rotate::eulerAngles, "degrees per second about each local axis");
}

void Rotate::OnUpdate() {
  // Frames of one length turn by one amount: the rotation is worked out again only when the amount changes.
  const engine::Vec3 step = eulerAngles * speed * GetWorld().DeltaTime();
  if (step != lastStep_) {
    lastStep_ = step;
    lastTurn_ = engine::Euler(step);
  }
  GetTransform().Rotate(lastTurn_, engine::Space::Self);
}

}  // namespace burrow::game
