/*
 * Puts FieldOfViewShaker into the type registry under its own name, when RegisterServicesTypes is
 * called.
 */
#include "engine/services/ServicesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/services/FieldOfViewShaker.h"

namespace burrow::engine {

void RegisterServicesTypes() {
  TypeRegistry::Instance().Register<FieldOfViewShaker>("FieldOfViewShaker");
}

}  // namespace burrow::engine
