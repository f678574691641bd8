#pragma once
// Registers the behaviour types and value codecs of the engine's physics layer.

namespace burrow::engine {

void RegisterPhysicsTypes();

}  // namespace burrow::engine
