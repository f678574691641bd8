#include "engine/data/DataTypes.h"

namespace burrow::engine {

void RegisterDataTypes() {}

}  // namespace burrow::engine
