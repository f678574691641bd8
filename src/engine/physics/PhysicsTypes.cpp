#include "engine/physics/PhysicsTypes.h"

namespace burrow::engine {

void RegisterPhysicsTypes() {}

}  // namespace burrow::engine
