/*
 * Applies the configured size and turn to the transform.
 */
#include "game/track/Floor.h"

#include "engine/core/Transform.h"

namespace burrow::game {

void Floor::Describe(engine::TypeBuilder<Floor>& type) {
  type.Field("length", &Floor::length, "local x scale");
  type.Field("width", &Floor::width, "local z scale");
  type.Field("height", &Floor::height, "local y scale");
  type.Field("rotation", &Floor::rotation, "degrees about the local vertical axis");
  type.Field("updateInEditor", &Floor::updateInEditor, "authoring only");
  type.Method("ApplyProperties", &Floor::ApplyProperties);
}

void Floor::ApplyProperties() {
  engine::Transform& t = GetTransform();
  // The axes are x, y, z, so height goes between length and width. Both setters write absolute
  // values, which makes repeated calls harmless, but any authored tilt about x or z becomes zero.
  t.SetLocalScale({length, height, width});
  t.SetLocalEulerAngles({0.f, rotation, 0.f});
}

}  // namespace burrow::game
