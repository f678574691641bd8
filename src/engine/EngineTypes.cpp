/*
 * Registers the engine layers' types in a fixed order; a second call returns without doing
 * anything.
 */
#include "engine/EngineTypes.h"

#include "engine/data/DataTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/ServicesTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"

namespace burrow::engine {

void RegisterEngineTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a nested call from one of the registrations below would return
  // instead of recursing.
  registered = true;
  RegisterDataTypes();  // value codecs first: the other layers' codecs build on them
  RegisterTweenTypes();
  RegisterSplineTypes();
  RegisterPhysicsTypes();
  RegisterInputTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  RegisterServicesTypes();
}

}  // namespace burrow::engine
