#pragma once
// Registers the value codecs of the engine's data layer: numbers, strings, vectors, colours, rotations,
// curves, gradients, template paths and text files. Enumerations and references need no codec.

namespace burrow::engine {

void RegisterDataTypes();

}  // namespace burrow::engine
