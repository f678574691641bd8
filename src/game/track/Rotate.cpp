#include "game/track/Rotate.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace burrow::game {

void Rotate::Describe(engine::TypeBuilder<Rotate>& type) {
  type.Field("speed", &Rotate::speed, "multiplier of eulerAngles");
  type.Field("eulerAngles", &Rotate::eulerAngles, "degrees per second about each local axis");
}

void Rotate::OnUpdate() {
  GetTransform().Rotate(eulerAngles * speed * GetWorld().DeltaTime(), engine::Space::Self);
}

}  // namespace burrow::game
