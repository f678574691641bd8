#pragma once
// Registers the behaviour types and value codecs of the engine's input layer.

namespace burrow::engine {

void RegisterInputTypes();

}  // namespace burrow::engine
