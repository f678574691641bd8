#include "engine/services/ServicesTypes.h"

namespace burrow::engine {

void RegisterServicesTypes() {}

}  // namespace burrow::engine
