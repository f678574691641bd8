/*
 * Stores the local rotation at start and writes it back on every update, undoing turns of the
 * object itself; being relative to the parent, it still lets the object turn with its parents.
 */
#include "game/worm/CameraFixRotation.h"

#include "engine/core/Transform.h"

namespace burrow::game {

void CameraFixRotation::Describe(engine::TypeBuilder<CameraFixRotation>& /*type*/) {}

void CameraFixRotation::OnStart() { _initialRotation = GetTransform().LocalRotation(); }

void CameraFixRotation::OnUpdate() { GetTransform().SetLocalRotation(_initialRotation); }

}  // namespace burrow::game
