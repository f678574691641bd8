#pragma once
// Registers the behaviour types and value codecs of the engine's ui layer.

namespace burrow::engine {

void RegisterUiTypes();

}  // namespace burrow::engine
