#pragma once
// Registers the behaviour types and value codecs of the engine's services layer.

namespace burrow::engine {

void RegisterServicesTypes();

}  // namespace burrow::engine
