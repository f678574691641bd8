#pragma once
// Registers the behaviour types and value codecs of the engine's render layer.

namespace burrow::engine {

void RegisterRenderTypes();

}  // namespace burrow::engine
