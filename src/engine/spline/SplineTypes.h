#pragma once
// Registers the behaviour types and value codecs of the engine's spline layer.

namespace burrow::engine {

void RegisterSplineTypes();

}  // namespace burrow::engine
