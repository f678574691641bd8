#pragma once
// Registers the behaviour types and value codecs of the engine's data layer.

namespace burrow::engine {

void RegisterDataTypes();

}  // namespace burrow::engine
