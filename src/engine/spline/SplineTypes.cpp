#include "engine/spline/SplineTypes.h"

namespace burrow::engine {

void RegisterSplineTypes() {}

}  // namespace burrow::engine
